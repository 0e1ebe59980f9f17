#pragma once
// A texture whose pixels the application reads and writes directly.

#include <cstdint>
#include <span>

#include "engine/gfx/texture.h"

namespace engine {

class Texture2D : public Texture {
public:
    // Zero-filled (transparent black). Invalid sizes are logged and give a 0x0 texture.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    // New size (and format); the contents become transparent black. False, with the texture
    // unchanged, for a size outside 0..kMaxTextureSize.
    bool Reinitialize(int width, int height) { return Reinitialize(width, height, format()); }
    bool Reinitialize(int width, int height, TextureFormat format);

    // Coordinates outside the texture follow wrapMode, as for GetPixel. Channels are clamped to
    // 0..1 and rounded to bytes; formats without a channel drop it.
    void SetPixel(int x, int y, const Color& color);
    void SetPixel32(int x, int y, Color32 color);
    // Replace every pixel, bottom row first; false (nothing changed) unless the count is width * height.
    bool SetPixels(std::span<const Color> colors);
    bool SetPixels32(std::span<const Color32> colors);

    using Texture::GetRawTextureData;
    std::span<uint8_t> GetRawTextureData() { return pixels_; }
    // Copies bytes laid out as GetRawTextureData; false (nothing changed) unless the size matches exactly.
    bool LoadRawTextureData(std::span<const uint8_t> data);

    // Replaces size, format and pixels with a decoded PNG (RGBA32) or JPEG (RGB24). On corrupt or
    // unsupported data, or an image with a side beyond `maxSide`, logs the reason and returns
    // false, leaving the texture unchanged.
    bool LoadImage(std::span<const uint8_t> bytes, int maxSide = kMaxTextureSize);

    // Marks the pixels as changed (bumps updateCount); the storage is already current.
    void Apply() { IncrementUpdateCount(); }

    // Resamples to a new size in place with bilinear filtering, keeping the format. Pixel centres
    // map onto pixel centres and edges clamp. False, unchanged, for an invalid size.
    bool ScaleBilinear(int width, int height);
};

}  // namespace engine
