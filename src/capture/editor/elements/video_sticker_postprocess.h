#pragma once
// An animated (GIF) sticker laid over the edited media: it is added before its file has arrived and
// receives the local GIF path and the sticker record once loaded.

#include <memory>
#include <string>

#include "backend/records/content_records.h"
#include "capture/editor/postprocess_element.h"

class VideoStickerPostprocess : public PostprocessElement {
public:
    void SetVideoClip(const std::string& path, const Backend::Sticker& sticker);
    // Loading progress of the sticker's file, 0..1.
    void SetLoadingProgress(float progress) { loadingProgress_ = progress; }

    const std::string& clipPath() const { return clipPath_; }
    const Backend::Sticker& sticker() const { return sticker_; }
    float loadingProgress() const { return loadingProgress_; }

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<VideoStickerPostprocess>(); }
    std::string typeName() const override { return "VideoStickerPostprocess"; }

private:
    std::string clipPath_;
    Backend::Sticker sticker_;
    float loadingProgress_ = 0;
};
