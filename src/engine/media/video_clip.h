#pragma once
// A local video file as an asset: its path and the properties of its video stream, read once when
// the clip is loaded. A VideoPlayer whose source is VideoClip plays it.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/asset.h"

namespace engine {

class VideoClip : public Asset {
public:
    // A new clip for the file, or none with `error` set when it is not a readable local video.
    static VideoClip* Load(const std::filesystem::path& path, std::string* error = nullptr);

    const std::string& originalPath() const { return originalPath_; }
    int width() const { return width_; }
    int height() const { return height_; }
    double frameRate() const { return frameRate_; }
    int64_t frameCount() const { return frameCount_; }
    double length() const { return length_; }  // seconds

private:
    std::string originalPath_;
    int width_ = 0;
    int height_ = 0;
    double frameRate_ = 0;
    int64_t frameCount_ = 0;
    double length_ = 0;
};

}  // namespace engine
