#pragma once
// Reading pictures a run wrote, measuring how much colour they hold and finding where the pixels
// a test looks for lie.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>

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


// The pixels a test picks out of a picture: how many, their mean place and their bounds, in
// pixels from the top-left corner.
struct PixelSpot {
    size_t count = 0;
    double x = 0, y = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
};

// pick(x, y, rgb) with x, y from the top-left corner; images are bottom row first.
template <class Pick>
PixelSpot SpotOf(const engine::DecodedImage& image, Pick pick) {
    PixelSpot spot;
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    if (pixels == 0) return spot;
    const size_t channels = image.pixels.size() / pixels;
    spot.left = image.width, spot.top = image.height;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.pixels[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * channels];
            if (!pick(x, y, p)) continue;
            ++spot.count;
            spot.x += x, spot.y += y;
            spot.left = std::min(spot.left, x), spot.right = std::max(spot.right, x);
            spot.top = std::min(spot.top, y), spot.bottom = std::max(spot.bottom, y);
        }
    }
    if (spot.count) spot.x /= spot.count, spot.y /= spot.count;
    return spot;
}

// The pixels whose colour moved by more than `threshold` (summed over red, green and blue) from
// one picture of the same size to another.
inline PixelSpot ChangedSpot(const engine::DecodedImage& before, const engine::DecodedImage& after, int threshold) {
    EXPECT_EQ(before.width, after.width);
    EXPECT_EQ(before.height, after.height);
    if (before.width != after.width || before.height != after.height || before.pixels.size() != after.pixels.size())
        return {};
    const size_t channels = after.pixels.size() / (static_cast<size_t>(after.width) * after.height);
    return SpotOf(after, [&](int x, int y, const uint8_t* p) {
        const uint8_t* q = &before.pixels[(static_cast<size_t>(before.height - 1 - y) * before.width + x) * channels];
        return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > threshold;
    });
}

// Copies the run's picture folders into `kept` (emptied first), beside the tests, where they outlive
// the run folder for anyone to look at. Best effort: a folder that is missing is skipped.
inline void KeepPictures(const std::filesystem::path& kept, std::initializer_list<std::filesystem::path> folders) {
    std::error_code ec;
    std::filesystem::remove_all(kept, ec);
    std::filesystem::create_directories(kept, ec);
    for (const auto& folder : folders) std::filesystem::copy(folder, kept, std::filesystem::copy_options::recursive, ec);
}

}  // namespace e2e
