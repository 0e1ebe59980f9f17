#pragma once
// Animated GIF files through giflib: their properties without decoding the pictures, and every
// frame composited as a viewer shows it (disposal modes, transparency) into RGBA32 textures.
// Files are refused with a clear error when corrupt or truncated, or beyond the limits.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/data/content_limits.h"

namespace engine {

class Texture2D;

struct GifLimits {
    int maxSide = 8192;  // pixels, either side of the logical screen
    int64_t maxPixels = contentLimits().maxImagePixels;  // of the logical screen
    int maxFrames = 2000;
    size_t maxDecodedBytes = size_t{512} << 20;  // all frames as RGBA
};

// Frame delay used where the file states 0.
inline constexpr double kDefaultGifFrameDelay = 0.1;

struct GifInfo {
    bool ok = false;
    std::string error;
    int width = 0;  // logical screen
    int height = 0;
    int frameCount = 0;
    double frameDelay = 0;  // seconds, of the first frame (kDefaultGifFrameDelay when the file says 0)
};

// Reads the header and walks the frames without decoding their pixels.
GifInfo ReadGifInfo(const std::filesystem::path& path, const GifLimits& limits = {});

struct GifAnimation {
    bool ok = false;
    std::string error;
    int width = 0;
    int height = 0;
    // One RGBA32 texture of the screen's size per frame (row 0 at the bottom), created in the
    // asset store; the caller destroys them (DestroyFrames).
    std::vector<Ref<Texture2D>> frames;
    std::vector<double> delays;  // seconds per frame, 0 in the file read as kDefaultGifFrameDelay

    void DestroyFrames();
};

// Main thread (creates textures). On failure no texture is left behind.
GifAnimation DecodeGif(const std::filesystem::path& path, const GifLimits& limits = {});

}  // namespace engine
