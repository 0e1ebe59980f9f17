#pragma once
// An animated (GIF) sticker laid over the edited media: added with its loader shown while the file
// downloads, it plays the local GIF into its raw image under its own player key once the file is
// there, takes its size from the GIF when the player is ready, and releases the player when
// destroyed. While selected it follows the gestures.

#include <memory>
#include <string>

#include "backend/records/content_records.h"
#include "capture/editor/elements/element_gestures.h"
#include "capture/editor/postprocess_element.h"
#include "engine/core/routine.h"

namespace engine {
class Image;
class RawImage;
class Texture2D;
}  // namespace engine

class VideoStickerPostprocess : public PostprocessElement {
public:
    engine::Ref<engine::RawImage> rawImage;
    engine::Ref<engine::Image> loader;  // a filled image
    float defaultSizeDivide = 5;
    float minScale = 0.1f;
    float maxScale = 13;
    int scaleSpeed = 1;
    int rotationSpeed = 1;

    void SetVideoClip(const std::string& path, const Backend::Sticker& sticker);
    // Loading progress of the sticker's file, 0..1: shows the loader filled that far.
    void SetLoadingProgress(float progress);

    const std::string& clipPath() const { return clipPath_; }
    const Backend::Sticker& sticker() const { return sticker_; }
    void SetSticker(const Backend::Sticker& sticker) { sticker_ = sticker; }
    float loadingProgress() const { return loadingProgress_; }
    // The key of this element's GIF player; a new GUID on first use.
    const std::string& PlayerID();
    // The texture the player draws into; none before the GIF plays.
    engine::Texture2D* GetVideoPlayer();

    void Select() override;
    void Deselect() override;
    void Move(engine::Vector2 delta);
    void Pinching(float delta);
    void Rotating(float angle);
    void Rotate(float angle);
    void Pinch(float pinch) { editor_gestures::PinchWidth(transform(), pinch); }

    void OnDestroy() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override;
    std::string typeName() const override { return "VideoStickerPostprocess"; }

private:
    engine::Routine WaitForPlayer();
    editor_gestures::Limits limits() const { return {minScale, maxScale, scaleSpeed, rotationSpeed}; }

    std::string clipPath_;
    Backend::Sticker sticker_;
    float loadingProgress_ = 0;
    std::string playerID_;
};
