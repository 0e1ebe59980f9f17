#pragma once
// The items of one album in a paged grid. A tap uses the item on the camera screen: a model is
// placed, a mask goes on the faces (front camera first), an avatar part goes to the composer;
// photos, videos and GIFs only get a message. Using an item closes the panels.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/album_records.h"
#include "backend/records/content_records.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
namespace Backend {
class AccountControll;
class Sticker3DRequestController;
}  // namespace Backend
class ErrorMessageController;
class NewPullableGridController;
class PoolableElement;

class AlbumContentPanel : public engine::Component {
public:
    static constexpr const char* kNotUsableHere = "Add to your photos and videos in post-processing, or use as a background";

    static inline engine::StaticEvent<> ExternalUpdate;

    engine::Ref<Backend::Sticker3DRequestController> sticker3DRequestController;
    engine::Ref<engine::Text> AlbumTitle;
    engine::Ref<NewPullableGridController> poolableGrid;
    engine::Ref<engine::Button> backButton;
    engine::Ref<Backend::AccountControll> aControll;
    // The library search screen, closed after a choice.
    engine::Ref<engine::GameObject> searchPanel;
    engine::Ref<ErrorMessageController> notification;

    Backend::Album currAlbum;

    void OnEnable() override;
    void OnDisable() override;

    void ShowAlbumContent(const Backend::Album& album);
    void HidePanel();
    void GetContent();
    void LoadNextPage();
    void LoadStickersPage(int page);
    void FillSticker(int index, PoolableElement* cell);
    void StickerSelected(const Backend::BaseContent& item);
    void LoadAvatar(const Backend::BaseContent& item);
    void AvatarDataLoaded(const Backend::AvatarData& avatar);

    const std::vector<Backend::Object3d::Object3d>& allLoadedStickersList() const { return items_; }
    const std::optional<Backend::Stickers3DJSON>& curentJson() const { return page_; }

private:
    void ShowNewStickers(const Backend::Stickers3DJSON& page);
    void OnError(const std::string& message);
    void ClosePanels();

    std::vector<Backend::Object3d::Object3d> items_;
    std::optional<Backend::Stickers3DJSON> page_;
};
