#pragma once
// The album item cell: the item's preview (a still picture, the looping preview video of an
// animated item, or the first frame of a video the service is still processing), a button that
// uses the item and one that opens the item toolbar. Answers for an item the cell no longer shows
// are dropped.

#include <cstdint>
#include <functional>
#include <string>

#include "backend/records/album_records.h"
#include "backend/records/content_records.h"
#include "library/preview_fit.h"
#include "library/preview_players.h"
#include "ui/grids/poolable_element.h"

namespace engine {
class Button;
class GameObject;
class RawImage;
class RectTransform;
class Texture;
class Texture2D;
}  // namespace engine

class Object3DUIExtended : public PoolableElement {
public:
    using FitType = Library::FitType;
    using SelectCallback = std::function<void(const Backend::BaseContent&)>;

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Button> toolbarB;
    engine::Ref<engine::RawImage> rawImage;
    engine::Ref<engine::RectTransform> mainRect;
    engine::Ref<engine::GameObject> LoadingLogo;
    FitType fitType = FitType::fit;
    int retriesLeft = 3;

    void InitSticker(const Backend::BaseContent& content, const Backend::Album& album, SelectCallback onStickerSelected);
    void OpenToolbar();
    void PlaySource();
    void StopSource();
    void Clear();
    void TextureReceived(engine::Texture2D* texture, int64_t id);
    void ErrorGettingTexture(const std::string& message, int64_t id);

    int64_t id() const { return id_; }
    const Backend::BaseContent& currContent() const { return currContent_; }
    engine::Texture* shownTexture() const;
    Library::PreviewPlayers& players() { return players_.get(); }

    void Start() override;
    void OnDestroy() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<Object3DUIExtended>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "Object3DUIExtended"; }

private:
    void RequestPreview();
    void ShowPicture(engine::Texture* texture, int width, int height);
    void PlayProcessing();
    void PlayPreviewVideo();
    void TryLoadAsGif(const std::string& url);

    int64_t id_ = -1;
    Backend::BaseContent currContent_;
    Backend::Album currAlbum_;
    engine::Ref<engine::Texture2D> ownTexture_;
    Library::CellPlayers players_;
};
