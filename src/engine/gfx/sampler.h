#pragma once
// Fast sampling of a texture's pixels for the rasterizer: point or bilinear filtering (by the
// texture's filterMode; trilinear reads as bilinear) and its wrap mode, with the texture's own
// conventions (normalised coordinates, pixel centres at (i + 0.5) / size, row 0 at the bottom).
// Bilinear weights are quantised to 1/256. An empty sampler reads as opaque white, the colour of
// a missing texture; a non-finite coordinate reads as clear.
//
// The sampler reads the pixels in place: it is valid while the texture keeps its storage.

#include <cstdint>
#include <cstring>

#include "engine/gfx/texture.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

// RGBA8 packed as r | g << 8 | b << 16 | a << 24.
using Rgba8 = uint32_t;

inline Color UnpackRgba8(Rgba8 c) {
    constexpr float k = 1.0f / 255.0f;
    return {static_cast<float>(c & 255u) * k, static_cast<float>((c >> 8) & 255u) * k,
            static_cast<float>((c >> 16) & 255u) * k, static_cast<float>(c >> 24) * k};
}

class TextureSampler {
public:
    TextureSampler() = default;
    explicit TextureSampler(const Texture* texture);
    // Samples raw pixels laid out as a texture's (used when a pass reads a copy).
    TextureSampler(const uint8_t* pixels, int width, int height, TextureFormat format, FilterMode filter,
                   TextureWrapMode wrap);

    bool valid() const { return pixels_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Inlined into every fragment: shaders sample per pixel.
    [[gnu::always_inline]] Rgba8 Sample32(float u, float v) const;
    [[gnu::always_inline]] Color Sample(float u, float v) const { return UnpackRgba8(Sample32(u, v)); }
    [[gnu::always_inline]] Color Sample(Vector2 uv) const { return Sample(uv.x, uv.y); }

    // Sampling at positions in 1/256 texels from the centre of texel (0, 0), for callers that step
    // positions themselves. Only for a fixedPoint() sampler, with fx >> 8 in 0 .. width - 2 and
    // fy >> 8 in 0 .. height - 2 (inside(), which is where Sample32 gives the same).
    bool fixedPoint() const { return bilinearRgba_; }
    // A texture of one texel reads that texel at every finite position, whatever its filter and wrap.
    bool uniform() const { return pixels_ && width_ == 1 && height_ == 1; }
    Rgba8 UniformTexel() const { return Fetch(0, 0); }
    bool inside(int fx, int fy) const {
        return static_cast<unsigned>(fx >> 8) < static_cast<unsigned>(width_ - 1) &&
               static_cast<unsigned>(fy >> 8) < static_cast<unsigned>(height_ - 1);
    }
    [[gnu::always_inline]] Rgba8 SampleFixed(int fx, int fy) const;
    // The RGBA32 bytes of the texel whose lower-left neighbourhood holds (fx, fy).
    const uint8_t* TexelBytes(int fx, int fy) const {
        return pixels_ + (static_cast<size_t>(fy >> 8) * width_ + (fx >> 8)) * 4;
    }
    // The fixed-point position of (u, v), as Sample32 rounds it.
    float fixedX(float u) const { return u * scaleX_ - 128.0f; }
    float fixedY(float v) const { return v * scaleY_ - 128.0f; }

private:
    Rgba8 SampleAnywhere(float u, float v) const;
    Rgba8 Fetch(int x, int y) const;
    int Wrap(int i, int n) const;
    float Reduce(float t) const;

    const uint8_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int bpp_ = 4;
    TextureFormat format_ = TextureFormat::RGBA32;
    bool bilinear_ = true;
    TextureWrapMode wrap_ = TextureWrapMode::Repeat;
    bool bilinearRgba_ = false;      // RGBA32 with bilinear filtering: the inline path
    float scaleX_ = 0, scaleY_ = 0;  // size * 256
};

namespace detail {
// Per-channel blend of two RGBA8 pixels, t in 0..256 (two channels per multiply).
inline Rgba8 MixRgba8(Rgba8 a, Rgba8 b, uint32_t t) {
    uint32_t s = 256 - t;
    uint32_t rb = (((a & 0xFF00FFu) * s + (b & 0xFF00FFu) * t) >> 8) & 0xFF00FFu;
    uint32_t ag = ((((a >> 8) & 0xFF00FFu) * s + ((b >> 8) & 0xFF00FFu) * t) >> 8) & 0xFF00FFu;
    return rb | (ag << 8);
}

// The same blend over a 2 x 2 block (two pixels of row p, two of row q) in 16-bit lanes: equal to
// MixRgba8(MixRgba8(p0, p1, tx), MixRgba8(q0, q1, tx), ty).
inline Rgba8 BilinearRgba8(const uint8_t* p, const uint8_t* q, uint32_t tx, uint32_t ty) {
    using U8x8 = uint8_t __attribute__((vector_size(8)));
    using U8x4 = uint8_t __attribute__((vector_size(4)));
    using U16x8 = uint16_t __attribute__((vector_size(16)));
    using U16x4 = uint16_t __attribute__((vector_size(8)));
    U8x8 rowP, rowQ;
    std::memcpy(&rowP, p, 8);
    std::memcpy(&rowQ, q, 8);
    const auto sx = static_cast<uint16_t>(256 - tx), wx = static_cast<uint16_t>(tx);
    const auto sy = static_cast<uint16_t>(256 - ty), wy = static_cast<uint16_t>(ty);
    const U16x8 across = {sx, sx, sx, sx, wx, wx, wx, wx};
    U16x8 a = __builtin_convertvector(rowP, U16x8) * across;
    U16x8 b = __builtin_convertvector(rowQ, U16x8) * across;
    U16x4 top = (__builtin_shufflevector(a, a, 0, 1, 2, 3) + __builtin_shufflevector(a, a, 4, 5, 6, 7)) >> 8;
    U16x4 bottom =
        (__builtin_shufflevector(b, b, 0, 1, 2, 3) + __builtin_shufflevector(b, b, 4, 5, 6, 7)) >> 8;
    U16x4 mixed = (top * sy + bottom * wy) >> 8;
    U8x4 bytes = __builtin_convertvector(mixed, U8x4);
    Rgba8 out;
    std::memcpy(&out, &bytes, 4);
    return out;
}
}  // namespace detail

// Bilinear RGBA32 inside the texture (the common case) is done here; the rest out of line.
[[gnu::always_inline]] inline Rgba8 TextureSampler::SampleFixed(int fx, int fy) const {
    const uint8_t* p = TexelBytes(fx, fy);
    if (((fx | fy) & 255) == 0) {  // on a texel centre: the texel itself
        Rgba8 texel;
        std::memcpy(&texel, p, 4);
        return texel;
    }
    return detail::BilinearRgba8(p, p + static_cast<size_t>(width_) * 4, static_cast<uint32_t>(fx & 255),
                                 static_cast<uint32_t>(fy & 255));
}

[[gnu::always_inline]] inline Rgba8 TextureSampler::Sample32(float u, float v) const {
    if (bilinearRgba_ && u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f) {
        // In 1/256 texel steps from the first texel centre, rounded; shifted by one texel so the
        // truncation is a floor.
        int fx = static_cast<int>(u * scaleX_ + 128.5f) - 256;
        int fy = static_cast<int>(v * scaleY_ + 128.5f) - 256;
        if (inside(fx, fy)) return SampleFixed(fx, fy);
    }
    return SampleAnywhere(u, v);
}

}  // namespace engine
