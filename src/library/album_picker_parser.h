#pragma once
// The album picker of the sharing page: it checks that the signed-in account is active (asking it
// to activate otherwise), lists the first page of the user's albums without the "recent" one, and
// opens the item info form for the file and the tapped album; saving there uploads the file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/account_records.h"
#include "backend/records/album_records.h"
#include "backend/uploads/object_uploader.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class GameObject;
}  // namespace engine
namespace Backend {
class AccountControll;
}
class AccountActivationPanel;
class EditContentInfoPanel;
class NewPullableGridController;
class PoolableElement;

class AlbumPickerParser : public engine::Component {
public:
    using SuccessCallback = Backend::Object3d::ObjectUploader::SuccessCallback;
    using AlbumRecord = std::shared_ptr<Backend::Album>;

    static inline engine::StaticEvent<> ExternalUpdateAlbums;
    static inline engine::StaticEvent<int64_t, bool> UpdateAlbumPublicState;

    engine::Ref<NewPullableGridController> poolableGrid;
    engine::Ref<Backend::AccountControll> aControll;
    // The whole picking panel; this component's object is the album list inside it.
    engine::Ref<engine::GameObject> AlbumPickingPanel;
    engine::Ref<EditContentInfoPanel> contentEditor;
    engine::Ref<AccountActivationPanel> accountActivationpanel;
    engine::Ref<engine::GameObject> accountPanel;

    std::string currContentPath;

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    void ShowPanelForContent(const std::string& path, SuccessCallback onSuccessfulUpload);
    void HidePanel();
    void AlbumSelected(const AlbumRecord& album);
    void UpdateAlbums();
    void FillAlbum(int index, PoolableElement* cell);
    void LoadNextPage() {}

    const std::vector<AlbumRecord>& allLoadedlbumsList() const { return albums_; }

private:
    void ShowAlbums();
    void ActivationReceived();
    void ProfileArrived(const Backend::UserProfile& profile);
    void RequestFirstPage();
    void OnError(const std::string& message);

    SuccessCallback onSuccessU;
    std::vector<AlbumRecord> albums_;
    std::optional<Backend::Albums> curentAlbums;
    // Each listing request is numbered; answers of an older one are dropped.
    uint64_t listing_ = 0;
};
