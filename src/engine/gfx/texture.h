#pragma once
// Textures live in CPU memory: rows tightly packed, row 0 is the bottom row, x grows to the right.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/color.h"

namespace engine {

enum class TextureFormat {
    RGBA32,  // 4 bytes: r, g, b, a
    RGB24,   // 3 bytes: r, g, b (alpha reads as 1)
    R8,      // 1 byte: red (reads as (r, 0, 0, 1)); one-channel camera frames and masks
};

int BytesPerPixel(TextureFormat format);
std::string_view FormatName(TextureFormat format);

enum class FilterMode { Point, Bilinear, Trilinear };
// How coordinates outside the texture map onto it.
enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };
// A pixel index outside 0..n-1 brought inside as the wrap mode says.
int WrapTextureIndex(int i, int n, TextureWrapMode mode);

// Largest width or height a texture may have.
inline constexpr int kMaxTextureSize = 16384;

class Texture : public Asset {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return BytesPerPixel(format_); }
    // Bytes in one row (width * bytesPerPixel, no padding).
    size_t rowBytes() const { return static_cast<size_t>(width_) * bytesPerPixel(); }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    // The pixel bytes (layout as GetRawTextureData); null while there is no storage. Valid until the
    // texture changes size or format, exchanges its storage (RenderTexture) or is destroyed.
    void* nativeHandle() { return pixels_.empty() ? nullptr : pixels_.data(); }
    const void* nativeHandle() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    std::span<const uint8_t> GetRawTextureData() const { return pixels_; }

    // Pixel at integer coordinates; coordinates outside the texture follow wrapMode. Clear (all
    // zero) when the texture has no storage.
    Color GetPixel(int x, int y) const;
    // Bilinear sample at normalised coordinates (0..1 across the texture, pixel centres at
    // (i + 0.5) / size), wrapping per wrapMode.
    Color GetPixelBilinear(float u, float v) const;
    // Every pixel, bottom row first.
    std::vector<Color> GetPixels() const;
    std::vector<Color32> GetPixels32() const;

    // Counts content changes so renderers can tell when to refresh what they derived from it.
    uint32_t updateCount() const { return updateCount_; }
    void IncrementUpdateCount() { ++updateCount_; }

protected:
    // Sizes outside 0..kMaxTextureSize are logged as errors and give an empty texture.
    Texture(int width, int height, TextureFormat format, bool allocate);

    static bool ValidSize(int width, int height);
    // Replaces size, format and storage (zero-filled when allocate is set).
    void ResetStorage(int width, int height, TextureFormat format, bool allocate);

    size_t PixelOffset(int x, int y) const {
        return (static_cast<size_t>(y) * width_ + x) * static_cast<size_t>(bytesPerPixel());
    }
    int WrapX(int x) const;
    int WrapY(int y) const;
    Color32 ReadPixel32(size_t offset) const;
    void WritePixel32(size_t offset, Color32 c);

    std::vector<uint8_t> pixels_;

private:
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA32;
    uint32_t updateCount_ = 0;
};

}  // namespace engine
