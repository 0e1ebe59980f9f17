#pragma once
// The album picking panel in its least form: it lists the signed-in user's albums (every page), one
// button each, and a tap uploads the file into that album as an image titled with the file name,
// price 0, no tags, with the pixel size read from the file. An account whose profile is not known
// yet is fetched first; one that is not active is asked to activate.

#include <cstdint>
#include <string>
#include <vector>

#include "backend/records/album_records.h"
#include "backend/uploads/object_uploader.h"
#include "engine/core/component.h"

namespace engine {
class GameObject;
}  // namespace engine
namespace Backend {
class AccountControll;
}
class AccountActivationPanel;
class ErrorMessageController;

class AlbumPickerParser : public engine::Component {
public:
    using SuccessCallback = Backend::Object3d::ObjectUploader::SuccessCallback;

    static constexpr const char* kUploadFailed = "Error\nUpload failed";

    engine::Ref<engine::GameObject> panel;
    // The album buttons are made under it, top to bottom in list order.
    engine::Ref<engine::GameObject> albumGrid;
    engine::Ref<Backend::AccountControll> aControll;
    engine::Ref<AccountActivationPanel> activationPanel;
    engine::Ref<ErrorMessageController> errorPopup;

    void ShowPanelForContent(const std::string& path, SuccessCallback onSuccess);
    void HidePanel();
    // Starts the upload of the remembered file into the album and closes the sharing page.
    void PickAlbum(const Backend::Album& album);

    const std::vector<Backend::Album>& ShownAlbums() const { return albums_; }
    // The object name of an album's button: its title, with "/" (a path separator in lookups) as "_".
    static std::string ButtonName(const Backend::Album& album);

private:
    void ShowForProfile();
    void ShowAlbums();
    void ListAlbums(int page, uint64_t listing);
    void BuildButtons();
    void ClearButtons();

    std::string path_;
    SuccessCallback onSuccess_;
    std::vector<Backend::Album> albums_;
    // Each show starts a new listing; pages of an older one are dropped.
    uint64_t listing_ = 0;
};
