#include "capture/editor/elements/video_sticker_postprocess.h"

void VideoStickerPostprocess::SetVideoClip(const std::string& path, const Backend::Sticker& sticker) {
    clipPath_ = path;
    sticker_ = sticker;
    loadingProgress_ = 1;
}
