/*
 * Keeps texture pixels in one packed byte array and converts between those bytes and colours.
 * Access by coordinate wraps x and y into range, turns them into a byte offset and then converts
 * by format, while whole-texture reads walk the offsets in order. An empty array means no storage,
 * and the public reads test for it first because wrapping and offsets need sides above zero.
 */
#include "engine/gfx/texture.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

// Requires n above 0, since Repeat and Mirror divide by it.
int WrapTextureIndex(int i, int n, TextureWrapMode mode) {
    if (i >= 0 && i < n) return i;
    switch (mode) {
        case TextureWrapMode::Repeat: {
            // The remainder keeps the sign of i, so with n = 4 index -1 gives -1 and is lifted to
            // 3.
            int k = i % n;
            return k < 0 ? k + n : k;
        }
        case TextureWrapMode::Clamp:
            return i < 0 ? 0 : n - 1;
        case TextureWrapMode::Mirror: {
            // One period is the texture followed by its mirror image. With n = 4, index 4 maps to
            // 3, 5 to 2, and -1 becomes 7 and then 0.
            int period = 2 * n;
            int k = i % period;
            if (k < 0) k += period;
            return k < n ? k : period - 1 - k;
        }
        case TextureWrapMode::MirrorOnce: {
            // Reflects negative indices about the left edge, -1 to 0 and -2 to 1. Adding 1 before
            // negating keeps the smallest int from overflowing.
            int k = i < 0 ? -(i + 1) : i;
            return k < n ? k : n - 1;
        }
    }
    return 0;
}


int BytesPerPixel(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGBA32:
            return 4;
        case TextureFormat::RGB24:
            return 3;
        case TextureFormat::R8:
            return 1;
    }
    return 4;
}

std::string_view FormatName(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGBA32:
            return "RGBA32";
        case TextureFormat::RGB24:
            return "RGB24";
        case TextureFormat::R8:
            return "R8";
    }
    return "unknown";
}

Texture::Texture(int width, int height, TextureFormat format, bool allocate) {
    if (!ValidSize(width, height)) {
        Log::Error("Texture: invalid size " + std::to_string(width) + "x" + std::to_string(height) +
                   " (each side must be 0.." + std::to_string(kMaxTextureSize) + ")");
        width = height = 0;
    }
    ResetStorage(width, height, format, allocate);
}

bool Texture::ValidSize(int width, int height) {
    return width >= 0 && height >= 0 && width <= kMaxTextureSize && height <= kMaxTextureSize;
}

// Without allocate the size is set but the storage is left empty, so the caller must supply
// pixels_ matching the new size and format. The swap hands the old bytes to a local, which frees
// them on return.
void Texture::ResetStorage(int width, int height, TextureFormat format, bool allocate) {
    width_ = width;
    height_ = height;
    format_ = format;
    std::vector<uint8_t> fresh;
    if (allocate) fresh.assign(static_cast<size_t>(width) * height * BytesPerPixel(format), 0);
    pixels_.swap(fresh);
}

int Texture::WrapX(int x) const { return WrapTextureIndex(x, width_, wrapMode); }
int Texture::WrapY(int y) const { return WrapTextureIndex(y, height_, wrapMode); }

// The offset must be the first byte of a stored pixel; nothing is checked here.
Color32 Texture::ReadPixel32(size_t offset) const {
    const uint8_t* p = pixels_.data() + offset;
    switch (format_) {
        case TextureFormat::RGBA32:
            return {p[0], p[1], p[2], p[3]};
        case TextureFormat::RGB24:
            return {p[0], p[1], p[2], 255};
        case TextureFormat::R8:
            return {p[0], 0, 0, 255};
    }
    return {};
}

// Channels the format does not hold are dropped, so R8 keeps only red.
void Texture::WritePixel32(size_t offset, Color32 c) {
    uint8_t* p = pixels_.data() + offset;
    switch (format_) {
        case TextureFormat::RGBA32:
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            break;
        case TextureFormat::RGB24:
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
            break;
        case TextureFormat::R8:
            p[0] = c.r;
            break;
    }
}

Color Texture::GetPixel(int x, int y) const {
    if (pixels_.empty()) return Color::clear;
    return ReadPixel32(PixelOffset(WrapX(x), WrapY(y)));
}

Color Texture::GetPixelBilinear(float u, float v) const {
    if (pixels_.empty()) return Color::clear;
    // Subtracting a half puts pixel centres on whole numbers: with width 4, u = 0.5 gives 1.5,
    // midway between pixels 1 and 2.
    float fx = u * width_ - 0.5f;
    float fy = v * height_ - 0.5f;
    if (!std::isfinite(fx) || !std::isfinite(fy)) return Color::clear;
    // Floor rather than truncation keeps the blend weights in 0..1 for negative coordinates: -0.5
    // gives pixel -1 and weight 0.5.
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    // Reduce far-away coordinates first so the int conversion cannot overflow.
    auto reduce = [this](float f, int n) {
        // The limit also leaves room for the + 1 that finds the neighbour.
        if (std::fabs(f) < 1e9f) return static_cast<int>(f);
        return wrapMode == TextureWrapMode::Clamp || wrapMode == TextureWrapMode::MirrorOnce
                   ? (f < 0 ? -1 : n)
                   : static_cast<int>(std::fmod(f, 2.0f * n));
    };
    int x0 = reduce(x0f, width_), y0 = reduce(y0f, height_);
    // Each neighbour wraps on its own, so under Repeat with width 4 the last pixel, 3, blends with
    // pixel 0.
    int xa = WrapX(x0), xb = WrapX(x0 + 1), ya = WrapY(y0), yb = WrapY(y0 + 1);
    Color c00 = ReadPixel32(PixelOffset(xa, ya));
    Color c10 = ReadPixel32(PixelOffset(xb, ya));
    Color c01 = ReadPixel32(PixelOffset(xa, yb));
    Color c11 = ReadPixel32(PixelOffset(xb, yb));
    return Color::LerpUnclamped(Color::LerpUnclamped(c00, c10, tx), Color::LerpUnclamped(c01, c11, tx), ty);
}

std::vector<Color> Texture::GetPixels() const {
    std::vector<Color> out;
    if (pixels_.empty()) return out;
    out.reserve(static_cast<size_t>(width_) * height_);
    size_t bpp = bytesPerPixel();
    // Rows have no padding, so stepping by pixel size visits x first, then y.
    for (size_t offset = 0; offset < pixels_.size(); offset += bpp) out.push_back(ReadPixel32(offset));
    return out;
}

std::vector<Color32> Texture::GetPixels32() const {
    std::vector<Color32> out;
    if (pixels_.empty()) return out;
    out.reserve(static_cast<size_t>(width_) * height_);
    size_t bpp = bytesPerPixel();
    for (size_t offset = 0; offset < pixels_.size(); offset += bpp) out.push_back(ReadPixel32(offset));
    return out;
}

}  // namespace engine
