#pragma once
// Reading pictures a run wrote and measuring how much colour they hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"

namespace e2e {

inline engine::DecodedImage LoadPicture(const std::filesystem::path& path) {
    std::string error;
    auto bytes = engine::files::ReadFile(path, &error);
    EXPECT_TRUE(bytes) << error;
    return bytes ? engine::DecodeImage(*bytes) : engine::DecodedImage{};
}

// The largest difference between the colour channels of any pixel: 0 for a grey picture.
inline int MostColour(const engine::DecodedImage& image) {
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    if (pixels == 0) return -1;
    const size_t channels = image.pixels.size() / pixels;
    int most = 0;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &image.pixels[i * channels];
        most = std::max(most, std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}));
    }
    return most;
}

}  // namespace e2e
