/*
 * Builds a clip asset by opening the file with a short-lived decoder and copying its stream
 * properties; a failed open returns before any asset is created.
 */
#include "engine/media/video_clip.h"

#include "engine/media/video_decoder.h"

namespace engine {

VideoClip* VideoClip::Load(const std::filesystem::path& path, std::string* error) {
    VideoDecoder decoder;
    if (!decoder.Open(path, error)) return nullptr;
    auto& clip = AssetStore::Create<VideoClip>();
    clip.SetName(path.stem().string());
    clip.originalPath_ = path.string();
    clip.width_ = decoder.width();
    clip.height_ = decoder.height();
    clip.frameRate_ = decoder.frameRate();
    clip.frameCount_ = decoder.frameCount();
    clip.length_ = decoder.duration();
    // When no duration is reported, 300 frames at 30 per second give 10 seconds.
    if (clip.length_ <= 0 && clip.frameRate_ > 0) clip.length_ = clip.frameCount_ / clip.frameRate_;
    return &clip;
}

}  // namespace engine
