#pragma once
// An animated (GIF) sticker laid over the edited media: added with its loader shown while the file
// downloads, it plays the local GIF into its raw image under its own player key once the file is
// there, takes its size from the GIF when the player is ready, and releases the player when
// destroyed. While selected it follows the gestures.

#include <memory>
#include <string>

#include "backend/records/content_records.h"
#include "capture/editor/elements/sticker_gestures.h"
#include "capture/editor/postprocess_element.h"
#include "engine/core/routine.h"

namespace engine {
class Image;
class RawImage;
class Texture2D;
}  // namespace engine

class VideoStickerPostprocess : public StickerGestures {
public:
    engine::Ref<engine::RawImage> rawImage;
    engine::Ref<engine::Image> loader;  // a filled image
    float defaultSizeDivide = 5;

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

    void OnDestroy() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override;
    std::string typeName() const override { return "VideoStickerPostprocess"; }

private:
    engine::Routine WaitForPlayer();

    std::string clipPath_;
    Backend::Sticker sticker_;
    float loadingProgress_ = 0;
    std::string playerID_;
};
