/*
 * Turns texture coordinates into packed RGBA colours read from CPU pixel memory. The constructors
 * capture the pixel pointer, size, format, filter and wrap mode, and sampling reads that memory in
 * place. SampleAnywhere reduces far-off coordinates, converts them to integer texel positions,
 * wraps those, and fetches one texel or blends four.
 */
#include "engine/gfx/sampler.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace engine {
TextureSampler::TextureSampler(const Texture* texture) {
    // Returning here leaves the members at their defaults; the sizes are tested as well as the
    // storage.
    if (!texture || !texture->nativeHandle() || texture->width() == 0 || texture->height() == 0) return;
    *this = TextureSampler(static_cast<const uint8_t*>(texture->nativeHandle()), texture->width(),
                           texture->height(), texture->format(), texture->filterMode, texture->wrapMode);
}

// A width or height of zero or less drops the pointer, and SampleAnywhere then answers opaque
// white.
TextureSampler::TextureSampler(const uint8_t* pixels, int width, int height, TextureFormat format,
                               FilterMode filter, TextureWrapMode wrap)
    : pixels_(width > 0 && height > 0 ? pixels : nullptr),
      width_(width),
      height_(height),
      bpp_(BytesPerPixel(format)),
      format_(format),
      bilinear_(filter != FilterMode::Point),
      wrap_(wrap),
      bilinearRgba_(pixels_ && format == TextureFormat::RGBA32 && filter != FilterMode::Point),
      scaleX_(static_cast<float>(width) * 256.0f),
      scaleY_(static_cast<float>(height) * 256.0f) {}

int TextureSampler::Wrap(int i, int n) const {
    // The unsigned compare also catches negatives: -1 becomes a huge value, so one test covers
    // both ends.
    if (static_cast<unsigned>(i) < static_cast<unsigned>(n)) return i;
    return WrapTextureIndex(i, n, wrap_);
}

// An RGBA32 pixel's bytes read as one little-endian word give the packed layout.
static_assert(std::endian::native == std::endian::little);

// x and y must already be wrapped into the texture, since nothing is checked here.
Rgba8 TextureSampler::Fetch(int x, int y) const {
    const uint8_t* p = pixels_ + (static_cast<size_t>(y) * width_ + x) * bpp_;
    switch (format_) {
        case TextureFormat::RGBA32: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case TextureFormat::RGB24:
            return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | 0xFF000000u;
        case TextureFormat::R8:
            // Only red is stored; green and blue read as 0 and alpha as 255.
            return p[0] | 0xFF000000u;
    }
    return 0;
}

// Brings a coordinate outside -2..2 back near the texture so the integer conversions stay in
// range; each mode repeats (or saturates) with a period of one or two texture sizes.
float TextureSampler::Reduce(float t) const {
    switch (wrap_) {
        case TextureWrapMode::Repeat:
            return t - std::floor(t);
        case TextureWrapMode::Mirror:
            // Mirroring repeats every two sizes, so 5.25 becomes 1.25 and keeps its flipped half.
            return t - 2.0f * std::floor(t * 0.5f);
        case TextureWrapMode::Clamp:
        case TextureWrapMode::MirrorOnce:
            return t < 0.0f ? -2.0f : 2.0f;
    }
    return t;
}

Rgba8 TextureSampler::SampleAnywhere(float u, float v) const {
    if (!pixels_) return 0xFFFFFFFFu;
    if (uniform()) return std::isfinite(u) && std::isfinite(v) ? Fetch(0, 0) : 0;
    // Written negated so that NaN, which fails both comparisons, also enters the branch and
    // returns 0.
    if (!(u >= -2.0f && u <= 2.0f)) {
        if (!std::isfinite(u)) return 0;
        u = Reduce(u);
    }
    if (!(v >= -2.0f && v <= 2.0f)) {
        if (!std::isfinite(v)) return 0;
        v = Reduce(v);
    }
    // Coordinates are now above -2 texture sizes: shifted positive, truncation is floor.
    const int shiftX = 2 * width_ + 1, shiftY = 2 * height_ + 1;
    if (!bilinear_) {
        // With width 4 and u = -0.3, -1.2 + 9 truncates to 7, and 7 - 9 gives -2, the floor.
        int x = static_cast<int>(u * width_ + static_cast<float>(shiftX)) - shiftX;
        int y = static_cast<int>(v * height_ + static_cast<float>(shiftY)) - shiftY;
        return Fetch(Wrap(x, width_), Wrap(y, height_));
    }
    // Weights in 1/256 steps, rounded so that pixel centres read their texel exactly.
    int fx = static_cast<int>((u * width_ - 0.5f) * 256.0f + 0.5f + static_cast<float>(shiftX * 256)) -
             shiftX * 256;
    int fy = static_cast<int>((v * height_ - 0.5f) * 256.0f + 0.5f + static_cast<float>(shiftY * 256)) -
             shiftY * 256;
    // The shift floors negatives too: fx = -128 gives x0 = -1 with weight 128, halfway between
    // texels -1 and 0.
    int x0 = fx >> 8, y0 = fy >> 8;
    auto tx = static_cast<uint32_t>(fx & 255), ty = static_cast<uint32_t>(fy & 255);
    int xa = Wrap(x0, width_), xb = Wrap(x0 + 1, width_);
    int ya = Wrap(y0, height_), yb = Wrap(y0 + 1, height_);
    return detail::MixRgba8(detail::MixRgba8(Fetch(xa, ya), Fetch(xb, ya), tx),
                            detail::MixRgba8(Fetch(xa, yb), Fetch(xb, yb), tx), ty);
}

}  // namespace engine
