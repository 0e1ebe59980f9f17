#pragma once
// The cells of the sticker picker: StickerUI shows a still preview or a looping video preview of one
// sticker and hands the sticker on when tapped; VideoStickerUI is the cell kind for animated
// previews only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/records/content_records.h"
#include "ui/grids/poolable_element.h"

namespace engine {
class Button;
class Image;
class RawImage;
class RectTransform;
class RenderTexture;
class Texture2D;
class VideoPlayer;
}  // namespace engine

class StickerUI : public PoolableElement {
public:
    using Selected = std::function<void(const Backend::Sticker&)>;

    engine::Ref<engine::Button> button;
    engine::Ref<engine::RawImage> rawImage;
    engine::Ref<engine::Image> loadingProgress;
    engine::Ref<engine::RectTransform> mainRect;
    int64_t id = 0;
    Backend::Sticker currentSticker;
    Selected StickerSelected;
    int retriesLeft = 3;

    StickerUI() = default;
    // A copy takes the scene references; no sticker, no player, no listeners.
    StickerUI(const StickerUI& other);

    void InitSticker(const Backend::Sticker* sticker, Selected onStickerSelected);
    void TextureReceived(engine::Texture2D* texture, int64_t textureId);
    void ErrorGettingTexture(const std::string& message, int64_t textureId);
    void StickerClicked();
    void PlaySource();
    void StopSource();
    engine::VideoPlayer* player() const;

    void OnEnable() override;
    void OnDestroy() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<StickerUI>(); }
    std::string typeName() const override { return "StickerUI"; }

private:
    void RequestStill(bool showProgress);
    void OnVideoPath(const std::string& path, int64_t forId);
    void OnVideoPrepared();
    void DropTexture();
    void DropVideoSurface();

    engine::Ref<engine::VideoPlayer> player_;
    engine::Ref<engine::Texture2D> texture_;  // the shown still preview (owned)
    engine::Ref<engine::RenderTexture> videoSurface_;  // the video preview's picture (owned)
    std::optional<engine::Vector2> stillSizeDelta_;     // the surface's layout before a video sized it
    bool listening_ = false;
};

class VideoStickerUI : public PoolableElement {
public:
    engine::Ref<engine::VideoPlayer> player;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::RawImage> rawImage;
    engine::Ref<engine::Image> loadingProgress;

    VideoStickerUI() = default;
    VideoStickerUI(const VideoStickerUI& other);

    void InitSticker(const Backend::Sticker& sticker, StickerUI::Selected onStickerSelected);
    void Deactivate();

    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<VideoStickerUI>(); }
    std::string typeName() const override { return "VideoStickerUI"; }

private:
    int64_t id_ = 0;
};
