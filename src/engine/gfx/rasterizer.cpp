#include "engine/gfx/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/worker_pool.h"
#include "engine/gfx/render_workers.h"

namespace engine {

// A set-up triangle. Interpolated values are base + b1 * d1 + b2 * d2, with b1 and b2 the weights
// of its second and third vertices (edge value times invArea).
struct RasterTriangle {
    RasterTriangle() {}  // left unset: SetUpClipped sets every field
    static constexpr int64_t kSubpixel = 256;  // fixed-point steps per pixel
    static constexpr int64_t kHalf = kSubpixel / 2;

    struct Edge {
        int64_t dx, dy;  // to - from
        int64_t fromX, fromY;
        int64_t bias;  // 0 on top and left edges, -1 elsewhere (strictly inside)

        // Edge value at the centre of pixel column 0 of the row whose centre is py.
        int64_t AtRowStart(int64_t py) const { return dx * (py - fromY) - dy * (kHalf - fromX); }
        int64_t stepX() const { return -dy * kSubpixel; }
    };

    uint32_t draw;
    int32_t rowFirst, rowLast, colFirst, colLast;
    bool affine;  // the same 1 / w at every vertex: no perspective division per pixel
    Edge edges[3];
    float invArea;
    float z0, dz1, dz2;
    float iw0, diw1, diw2;
    float a0[kVaryingFloats], d1[kVaryingFloats], d2[kVaryingFloats];  // varyings / w
};

namespace {

using Edge = RasterTriangle::Edge;
constexpr int64_t kSubpixel = RasterTriangle::kSubpixel;
constexpr int64_t kHalf = RasterTriangle::kHalf;
constexpr float kInv255 = 1.0f / 255.0f;

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// The first x where e + x * step >= 0 (step > 0), and the last where it holds (step < 0): estimated
// in floating point (with `inverse` = 1 / step) and made exact in integers (a row's ends without an
// integer division).
int64_t FirstInside(int64_t e, int64_t step, double inverse) {
    int64_t x = static_cast<int64_t>(static_cast<double>(-e) * inverse);
    while (e + x * step < 0) ++x;
    while (e + (x - 1) * step >= 0) --x;
    return x;
}
int64_t LastInside(int64_t e, int64_t step, double inverse) {
    int64_t x = static_cast<int64_t>(static_cast<double>(-e) * inverse);
    while (e + x * step < 0) --x;
    while (e + (x + 1) * step >= 0) ++x;
    return x;
}

// Nearest integer, halves away from zero, for |f| well inside the int64_t range.
int64_t RoundToInt(double f) {
    return f >= 0 ? static_cast<int64_t>(f + 0.5) : -static_cast<int64_t>(0.5 - f);
}

// floor(f), for |f| well inside the int64_t range.
int64_t Floor(double f) {
    auto i = static_cast<int64_t>(f);
    return static_cast<double>(i) > f ? i - 1 : i;
}


// The blends in 16-bit lanes, all four channels at once. The source's alpha lane is taken as 255,
// which gives a + dst.a * (1 - a) for AlphaBlend (and dst.a + a for Additive) exactly.
template <BlendMode Mode>
inline void BlendBytes(uint8_t* p, Rgba8 s) {
    if constexpr (Mode == BlendMode::Opaque) {
        std::memcpy(p, &s, 4);
    } else {
        using U8x4 = uint8_t __attribute__((vector_size(4)));
        using U16x4 = uint16_t __attribute__((vector_size(8)));
        const auto a = static_cast<uint16_t>(s >> 24);
        // What the lanes below give at the ends of the range: the target kept, the source taken.
        if (a == 0 && Mode == BlendMode::AlphaBlend) return;
        if (a == 255 && Mode == BlendMode::AlphaBlend) {
            std::memcpy(p, &s, 4);
            return;
        }
        const Rgba8 source = s | 0xFF000000u;
        U8x4 sourceBytes, targetBytes;
        std::memcpy(&sourceBytes, &source, 4);
        std::memcpy(&targetBytes, p, 4);
        const U16x4 src = __builtin_convertvector(sourceBytes, U16x4);
        const U16x4 dst = __builtin_convertvector(targetBytes, U16x4);
        U16x4 mixed;
        if constexpr (Mode == BlendMode::AlphaBlend) {
            mixed = src * a + dst * static_cast<uint16_t>(255 - a) + 128;  // at most 65025 + 128
            mixed = (mixed + (mixed >> 8)) >> 8;
        } else {
            U16x4 added = src * a + 128;
            added = (added + (added >> 8)) >> 8;
            mixed = dst + added;
            const auto over = reinterpret_cast<U16x4>(mixed > 255);  // all ones where over
            mixed = (mixed & ~over) | (over & 255);
        }
        const U8x4 out = __builtin_convertvector(mixed, U8x4);
        std::memcpy(p, &out, 4);
    }
}

// The same blends on colours, the four channels in one vector: each lane computes what ToByte of
// the scalar formula gives, s * a + p * keep (alpha: a + p * keep), operation for operation.
template <BlendMode Mode>
inline void BlendColor(uint8_t* p, const Color& s) {
    using F32x4 = float __attribute__((vector_size(16)));
    using I32x4 = int32_t __attribute__((vector_size(16)));
    using U8x4 = uint8_t __attribute__((vector_size(4)));
    auto toBytes = [p](F32x4 c) {
        // Clamped to 0..1 (NaN stays, as in ToByte), then scaled, rounded and truncated.
        const I32x4 below = c < 0.0f, above = c > 1.0f;
        I32x4 bits = reinterpret_cast<I32x4>(c) & ~below;
        bits = (bits & ~above) | (reinterpret_cast<I32x4>(F32x4{1, 1, 1, 1}) & above);
        const I32x4 scaled = __builtin_convertvector(reinterpret_cast<F32x4>(bits) * 255.0f + 0.5f, I32x4);
        const U8x4 out = __builtin_convertvector(scaled, U8x4);
        std::memcpy(p, &out, 4);
    };
    if constexpr (Mode == BlendMode::Opaque) {
        toBytes(F32x4{s.r, s.g, s.b, s.a});
    } else {
        const float a = s.a < 0.0f ? 0.0f : (s.a > 1.0f ? 1.0f : s.a);
        const float keep = (Mode == BlendMode::AlphaBlend ? 1.0f - a : 1.0f) * kInv255;
        U8x4 targetBytes;
        std::memcpy(&targetBytes, p, 4);
        const F32x4 target = __builtin_convertvector(targetBytes, F32x4);
        toBytes(F32x4{s.r, s.g, s.b, 1.0f} * a + target * keep);
    }
}

template <BlendMode Mode>
void BlendColors(uint8_t* pixels, const Color* colours, const int* offsets, int count) {
    for (int i = 0; i < count; ++i) BlendColor<Mode>(pixels + static_cast<size_t>(offsets[i]) * 4, colours[i]);
}

// Signed distance to the inside of clip plane `plane` (0..5: -x, +x, -y, +y, -z, +z sides).
float PlaneDistance(const Vector4& p, int plane) {
    switch (plane) {
        case 0:
            return p.w + p.x;
        case 1:
            return p.w - p.x;
        case 2:
            return p.w + p.y;
        case 3:
            return p.w - p.y;
        case 4:
            return p.w + p.z;
        default:
            return p.w - p.z;
    }
}

int Outcode(const Vector4& p) {
    int code = 0;
    for (int plane = 0; plane < 6; ++plane)
        if (PlaneDistance(p, plane) < 0.0f) code |= 1 << plane;
    return code;
}

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
    ClipVertex r;
    r.position = Vector4::LerpUnclamped(a.position, b.position, t);
    for (int k = 0; k < kVaryingFloats; ++k)
        r.varyings[k] = a.varyings[k] + (b.varyings[k] - a.varyings[k]) * t;
    return r;
}

bool Finite(const Vector4& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

struct ScreenVertex {
    int64_t x, y;                // fixed point
    float z;                     // 0..1
    float iw;                    // 1 / w
    float attr[kVaryingFloats];  // varyings / w
};

Edge MakeEdge(const ScreenVertex& from, const ScreenVertex& to) {
    Edge e{to.x - from.x, to.y - from.y, from.x, from.y, 0};
    // Counter-clockwise on a y-up target: left edges go down, top edges go left.
    const bool topLeft = e.dy < 0 || (e.dy == 0 && e.dx < 0);
    e.bias = topLeft ? 0 : -1;
    return e;
}

// What every span of one triangle of one draw shares.
struct SpanSetup {
    const RasterTriangle& t;
    const RasterDraw& draw;
    int64_t step1, step2;  // edge steps per pixel of vertices 1 and 2
    bool testDepth, writeDepth, writeColor;
    // Per pixel to the right: depth, 1 / w and varyings / w.
    float dzx, diwx, dax[kVaryingFloats];

    SpanSetup(const RasterTriangle& triangle, const RasterDraw& d, const RasterTarget& target)
        : t(triangle),
          draw(d),
          step1(t.edges[1].stepX()),
          step2(t.edges[2].stepX()),
          testDepth(target.depth && d.pass->zTest),
          writeDepth(target.depth && d.pass->zWrite),
          writeColor(d.pass->colorWrite) {
        const float s1 = static_cast<float>(step1) * t.invArea, s2 = static_cast<float>(step2) * t.invArea;
        dzx = s1 * t.dz1 + s2 * t.dz2;
        diwx = s1 * t.diw1 + s2 * t.diw2;
        for (int k = 0; k < kVaryingFloats; ++k) dax[k] = s1 * t.d1[k] + s2 * t.d2[k];
    }
};

// One row's run of covered pixels.
struct Span {
    uint8_t* color;
    float* depth;
    int64_t count;
    int64_t e1, e2;  // edge values of vertices 1 and 2 at the first pixel
};

using SpanFill = void (*)(const SpanSetup&, const Span&);

// Interpolated values are exact at the start of every run of kRun pixels and stepped in between,
// so they depend on the span alone.
constexpr int64_t kRun = 16;

// A pass that runs on bytes: mainTexture(uv), blended by Mode. Kept out of line: the span loop gets
// the registers to itself.
template <BlendMode Mode, bool Affine>
[[gnu::noinline]] void BytesSpan(const SpanSetup& setup, const Span& span) {
    // Local copies: byte stores may alias anything reached through a reference, locals they cannot.
    const RasterTriangle& t = setup.t;
    const float invArea = t.invArea;
    const float z0 = t.z0, dz1 = t.dz1, dz2 = t.dz2, iw0 = t.iw0, diw1 = t.diw1, diw2 = t.diw2;
    const float u0 = t.a0[0], du1 = t.d1[0], du2 = t.d2[0], v0 = t.a0[1], dv1 = t.d1[1], dv2 = t.d2[1];
    const TextureSampler texture = setup.draw.context.mainTexture;
    const bool testDepth = setup.testDepth, writeDepth = setup.writeDepth, writeColor = setup.writeColor;
    uint8_t* const color = span.color;
    float* const depth = span.depth;
    const int64_t count = span.count, step1 = setup.step1, step2 = setup.step2;
    const float dzx = setup.dzx, diwx = setup.diwx, dux = setup.dax[0], dvx = setup.dax[1];
    int64_t e1 = span.e1, e2 = span.e2;
    for (int64_t run = 0; run < count; run += kRun, e1 += step1 * kRun, e2 += step2 * kRun) {
        const float b1 = static_cast<float>(e1) * invArea, b2 = static_cast<float>(e2) * invArea;
        float z = z0 + b1 * dz1 + b2 * dz2;
        float iw = iw0 + b1 * diw1 + b2 * diw2;
        float uw = u0 + b1 * du1 + b2 * du2, vw = v0 + b1 * dv1 + b2 * dv2;
        const float runW = 1.0f / iw;
        const int64_t end = std::min(count, run + kRun);
        if (!Affine && writeColor) {
            // The run's values are stepped one by one as below, then divided in one loop the
            // compiler can vectorise, then sampled and blended.
            float zs[kRun], iws[kRun], us[kRun], vs[kRun];
            const int64_t n = end - run;
            for (int64_t k = 0; k < n; ++k, z += dzx, iw += diwx, uw += dux, vw += dvx)
                zs[k] = z, iws[k] = iw, us[k] = uw, vs[k] = vw;
            for (int64_t k = 0; k < n; ++k) {
                const float w = 1.0f / iws[k];
                us[k] *= w, vs[k] *= w;
            }
            for (int64_t k = 0; k < n; ++k) {
                if (testDepth && zs[k] > depth[run + k]) continue;
                BlendBytes<Mode>(color + (run + k) * 4, texture.Sample32(us[k], vs[k]));
                if (writeDepth) depth[run + k] = zs[k];
            }
            continue;
        }
        for (int64_t i = run; i < end; ++i, z += dzx, iw += diwx, uw += dux, vw += dvx) {
            if (testDepth && z > depth[i]) continue;
            if (writeColor) {
                const float w = Affine ? runW : 1.0f / iw;
                BlendBytes<Mode>(color + i * 4, texture.Sample32(uw * w, vw * w));
            }
            if (writeDepth) depth[i] = z;
        }
    }
}

// One run of texels of a row, read forwards (`Step` 1) or backwards (-1, a mirrored picture), copied
// where the depth test passes, depth written there: the run's depths are stepped one by one as
// elsewhere, then the run is tested and written in a loop without branches.
template <int Step>
inline void CopyTexelsDepthTested(uint8_t* __restrict color, float* __restrict depth, const uint8_t* __restrict texels,
                                  float z, float dzx, int64_t count) {
    float zs[kRun];
    for (int64_t k = 0; k < count; ++k, z += dzx) zs[k] = z;
    for (int64_t k = 0; k < count; ++k) {
        const bool pass = !(zs[k] > depth[k]);
        uint32_t texel, old;
        std::memcpy(&texel, texels + k * Step * 4, 4);
        std::memcpy(&old, color + k * 4, 4);
        const uint32_t out = pass ? texel : old;
        std::memcpy(color + k * 4, &out, 4);
        depth[k] = pass ? zs[k] : depth[k];
    }
}

// A run of a triangle without perspective over a texture of one texel: that texel wherever the
// texture positions are finite (along the whole run when they are at its ends: they change linearly).
template <BlendMode Mode>
inline void UniformRun(const SpanSetup& setup, const TextureSampler& texture, uint8_t* color, float* depth, float z,
                       float u, float v, float dux, float dvx, int64_t count) {
    const float last = static_cast<float>(count - 1), dzx = setup.dzx;
    const bool finite =
        std::isfinite(u) && std::isfinite(v) && std::isfinite(u + last * dux) && std::isfinite(v + last * dvx);
    const Rgba8 texel = texture.UniformTexel();
    if (Mode == BlendMode::Opaque && finite && !setup.testDepth && setup.writeColor) {
        for (int64_t i = 0; i < count; ++i) std::memcpy(color + i * 4, &texel, 4);
        if (setup.writeDepth)
            for (int64_t i = 0; i < count; ++i, z += dzx) depth[i] = z;
        return;
    }
    for (int64_t i = 0; i < count; ++i, z += dzx) {
        if (setup.testDepth && z > depth[i]) continue;
        if (setup.writeColor) {
            const float k = static_cast<float>(i);
            BlendBytes<Mode>(color + i * 4, finite ? texel : texture.Sample32(u + k * dux, v + k * dvx));
        }
        if (setup.writeDepth) depth[i] = z;
    }
}

// The same for a triangle without perspective (1 / w alike at its corners), whose texture positions
// change by the same amount from pixel to pixel: they are stepped in fixed point (1/65536 texel,
// from exact values at each run's start) where the whole run reads inside the texture. A texture of
// one texel is one colour.
template <BlendMode Mode>
[[gnu::noinline]] void AffineBytesSpan(const SpanSetup& setup, const Span& span) {
    const RasterTriangle& t = setup.t;
    const TextureSampler texture = setup.draw.context.mainTexture;
    const bool uniform = texture.uniform();
    if (!uniform && !texture.fixedPoint()) return BytesSpan<Mode, true>(setup, span);
    const float invArea = t.invArea;
    const float z0 = t.z0, dz1 = t.dz1, dz2 = t.dz2;
    const float u0 = t.a0[0], du1 = t.d1[0], du2 = t.d2[0], v0 = t.a0[1], dv1 = t.d1[1], dv2 = t.d2[1];
    const bool testDepth = setup.testDepth, writeDepth = setup.writeDepth, writeColor = setup.writeColor;
    uint8_t* const color = span.color;
    float* const depth = span.depth;
    const int64_t count = span.count, step1 = setup.step1, step2 = setup.step2;
    const float dzx = setup.dzx;
    const float w = 1.0f / t.iw0;
    const float dux = setup.dax[0] * w, dvx = setup.dax[1] * w;
    // Texture positions in 1/65536 texel, offset by half a 1/256 step so that >> 8 rounds.
    auto fixed = [](float f) { return Floor(static_cast<double>(f) * 256.0 + 128.0); };
    const int64_t stepX = RoundToInt(static_cast<double>(texture.fixedX(dux) + 128.0f) * 256.0);
    const int64_t stepY = RoundToInt(static_cast<double>(texture.fixedY(dvx) + 128.0f) * 256.0);
    int64_t e1 = span.e1, e2 = span.e2;
    for (int64_t run = 0; run < count; run += kRun, e1 += step1 * kRun, e2 += step2 * kRun) {
        const float b1 = static_cast<float>(e1) * invArea, b2 = static_cast<float>(e2) * invArea;
        float z = z0 + b1 * dz1 + b2 * dz2;
        const float u = (u0 + b1 * du1 + b2 * du2) * w, v = (v0 + b1 * dv1 + b2 * dv2) * w;
        const int64_t end = std::min(count, run + kRun), last = end - 1 - run;
        if (uniform) {
            UniformRun<Mode>(setup, texture, color + run * 4, depth ? depth + run : nullptr, z, u, v, dux, dvx,
                             end - run);
            continue;
        }
        int64_t x = fixed(texture.fixedX(u)), y = fixed(texture.fixedY(v));
        const bool inside = std::isfinite(u) && std::isfinite(v) &&
                            std::abs(x) < (int64_t{1} << 40) && std::abs(y) < (int64_t{1} << 40) &&
                            texture.inside(static_cast<int>(x >> 8), static_cast<int>(y >> 8)) &&
                            texture.inside(static_cast<int>((x + last * stepX) >> 8),
                                           static_cast<int>((y + last * stepY) >> 8));
        if (Mode == BlendMode::Opaque && inside && (stepX == 65536 || stepX == -65536) && stepY == 0 &&
            ((x | y) & 0xFF00) == 0) {
            // Texel centres one texel apart along a row: the run's texels are consecutive, forwards
            // or (mirrored) backwards.
            const uint8_t* texels = texture.TexelBytes(static_cast<int>(x >> 8), static_cast<int>(y >> 8));
            const ptrdiff_t texelStep = stepX > 0 ? 4 : -4;
            if (!testDepth && !writeDepth && writeColor && stepX > 0) {
                if (end - run == kRun)
                    std::memcpy(color + run * 4, texels, kRun * 4);  // a fixed size: copied inline
                else
                    std::memcpy(color + run * 4, texels, static_cast<size_t>(end - run) * 4);
                continue;
            }
            if (testDepth && writeDepth && writeColor) {
                if (stepX > 0)
                    CopyTexelsDepthTested<1>(color + run * 4, depth + run, texels, z, dzx, end - run);
                else
                    CopyTexelsDepthTested<-1>(color + run * 4, depth + run, texels, z, dzx, end - run);
                continue;
            }
            for (int64_t i = run; i < end; ++i, z += dzx, texels += texelStep) {
                if (testDepth && z > depth[i]) continue;
                if (writeColor) std::memcpy(color + i * 4, texels, 4);
                if (writeDepth) depth[i] = z;
            }
            continue;
        }
        for (int64_t i = run; i < end; ++i, z += dzx, x += stepX, y += stepY) {
            if (testDepth && z > depth[i]) continue;
            if (writeColor) {
                const float k = static_cast<float>(i - run);
                BlendBytes<Mode>(color + i * 4,
                                 inside ? texture.SampleFixed(static_cast<int>(x >> 8), static_cast<int>(y >> 8))
                                        : texture.Sample32(u + k * dux, v + k * dvx));
            }
            if (writeDepth) depth[i] = z;
        }
    }
}

// Any other pass: the varyings of the pixels passing the depth test are gathered into chunks and
// shaded a chunk per call.
constexpr int kChunk = 64;

// Per thread, so that a span does not construct its arrays afresh.
struct ChunkScratch {
    Varyings in[kChunk];
    Color out[kChunk];
    int offsets[kChunk];
    float depths[kChunk];
};

ChunkScratch& TheChunkScratch() {
    thread_local ChunkScratch scratch;
    return scratch;
}

template <BlendMode Mode>
[[gnu::noinline]] void ShadedSpan(const SpanSetup& setup, const Span& span) {
    const RasterTriangle& t = setup.t;
    const float invArea = t.invArea;
    const bool testDepth = setup.testDepth, writeDepth = setup.writeDepth, writeColor = setup.writeColor;
    const float dzx = setup.dzx, diwx = setup.diwx;
    const float* const dax = setup.dax;
    const SpanFragmentFunction& shade = setup.draw.pass->spanFragment;
    const ShadingContext& context = setup.draw.context;
    uint8_t* const color = span.color;
    float* const depth = span.depth;

    ChunkScratch& scratch = TheChunkScratch();
    Varyings* const in = scratch.in;
    Color* const out = scratch.out;
    int* const offsets = scratch.offsets;
    float* const depths = scratch.depths;
    int n = 0;
    auto flush = [&] {
        if (writeColor) {
            shade(in, n, context, out);
            BlendColors<Mode>(color, out, offsets, n);
        }
        if (writeDepth)
            for (int j = 0; j < n; ++j) depth[offsets[j]] = depths[j];
        n = 0;
    };
    int64_t e1 = span.e1, e2 = span.e2;
    for (int64_t run = 0; run < span.count; run += kRun, e1 += setup.step1 * kRun, e2 += setup.step2 * kRun) {
        const float b1 = static_cast<float>(e1) * invArea, b2 = static_cast<float>(e2) * invArea;
        float z = t.z0 + b1 * t.dz1 + b2 * t.dz2;
        float iw = t.iw0 + b1 * t.diw1 + b2 * t.diw2;
        float a[kVaryingFloats];
        for (int k = 0; k < kVaryingFloats; ++k) a[k] = t.a0[k] + b1 * t.d1[k] + b2 * t.d2[k];
        const int64_t end = std::min(span.count, run + kRun);
        for (int64_t i = run; i < end; ++i, z += dzx, iw += diwx) {
            if (!(testDepth && z > depth[i])) {
                if (writeColor) {
                    const float w = 1.0f / iw;
                    Varyings& v = in[n];
                    v.uv = {a[0] * w, a[1] * w};
                    v.normal = {a[2] * w, a[3] * w, a[4] * w};
                    v.color = {a[5] * w, a[6] * w, a[7] * w, a[8] * w};
                    v.worldPosition = {a[9] * w, a[10] * w, a[11] * w};
                }
                offsets[n] = static_cast<int>(i);
                depths[n] = z;
                ++n;
            }
            for (int k = 0; k < kVaryingFloats; ++k) a[k] += dax[k];
        }
        if (n > kChunk - kRun) flush();
    }
    if (n) flush();
}

template <BlendMode Mode>
SpanFill SpanFillFor(PassKind kind, bool affine) {
    if (kind == PassKind::Texture) return affine ? AffineBytesSpan<Mode> : BytesSpan<Mode, false>;
    return ShadedSpan<Mode>;
}

SpanFill ChooseSpanFill(const ShaderPass& pass, bool affine) {
    switch (pass.blend) {
        case BlendMode::Opaque:
            return SpanFillFor<BlendMode::Opaque>(pass.kind, affine);
        case BlendMode::AlphaBlend:
            return SpanFillFor<BlendMode::AlphaBlend>(pass.kind, affine);
        case BlendMode::Additive:
            return SpanFillFor<BlendMode::Additive>(pass.kind, affine);
    }
    return nullptr;
}

// The edge steps of a triangle along a row, with their inverses, for finding each row's ends.
struct RowSteps {
    int64_t steps[3];
    double inverses[3];

    explicit RowSteps(const RasterTriangle& t) {
        for (int k = 0; k < 3; ++k) {
            steps[k] = t.edges[k].stepX();
            inverses[k] = steps[k] != 0 ? 1.0 / static_cast<double>(steps[k]) : 0.0;
        }
    }
};

// The columns start..end that triangle t covers on row y, with the edge values at column 0 in e;
// false when it covers none.
bool RowSpan(const RasterTriangle& t, const RowSteps& s, int64_t y, int64_t (&e)[3], int64_t& start, int64_t& end) {
    const int64_t py = y * kSubpixel + kHalf;
    start = t.colFirst, end = t.colLast;
    for (int k = 0; k < 3; ++k) {
        const Edge& edge = t.edges[k];
        e[k] = edge.AtRowStart(py);
        const int64_t step = s.steps[k];
        // Inside where e + x * step + bias >= 0.
        const int64_t biased = e[k] + edge.bias;
        if (step > 0) {
            start = std::max(start, FirstInside(biased, step, s.inverses[k]));
        } else if (step < 0) {
            end = std::min(end, LastInside(biased, step, s.inverses[k]));
        } else if (biased < 0) {
            return false;
        }
    }
    return start <= end;
}

// Fills rows rowFirst..rowLast of t; `depthDone`: without the depth test and write (the caller has
// shown the test passes and set the depth).
void FillRows(const RasterTriangle& t, const RasterDraw& draw, const RasterTarget& target, int64_t rowFirst,
              int64_t rowLast, bool depthDone) {
    SpanSetup setup(t, draw, target);
    if (depthDone) setup.testDepth = setup.writeDepth = false;
    const SpanFill fill = ChooseSpanFill(*draw.pass, t.affine);
    const size_t width = static_cast<size_t>(target.width);
    const RowSteps steps(t);
    for (int64_t y = rowFirst; y <= rowLast; ++y) {
        int64_t e[3], start, end;
        if (!RowSpan(t, steps, y, e, start, end)) continue;
        const size_t base = static_cast<size_t>(y) * width + static_cast<size_t>(start);
        fill(setup, Span{target.color + base * 4, target.depth ? target.depth + base : nullptr, end - start + 1,
                         e[1] + start * setup.step1, e[2] + start * setup.step2});
    }
}

}  // namespace

void BlendPixel(uint8_t* p, const Color& s, BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque:
            return BlendColor<BlendMode::Opaque>(p, s);
        case BlendMode::AlphaBlend:
            return BlendColor<BlendMode::AlphaBlend>(p, s);
        case BlendMode::Additive:
            return BlendColor<BlendMode::Additive>(p, s);
    }
}

void BlendPixel(uint8_t* p, Rgba8 s, BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque:
            return BlendBytes<BlendMode::Opaque>(p, s);
        case BlendMode::AlphaBlend:
            return BlendBytes<BlendMode::AlphaBlend>(p, s);
        case BlendMode::Additive:
            return BlendBytes<BlendMode::Additive>(p, s);
    }
}

void BlendPixels(uint8_t* pixels, const Color* colours, const int* offsets, int count, BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque:
            return BlendColors<BlendMode::Opaque>(pixels, colours, offsets, count);
        case BlendMode::AlphaBlend:
            return BlendColors<BlendMode::AlphaBlend>(pixels, colours, offsets, count);
        case BlendMode::Additive:
            return BlendColors<BlendMode::Additive>(pixels, colours, offsets, count);
    }
}

// A cache line each: parts are filled on different threads at once.
struct alignas(64) RasterQueue::Part {
    std::vector<RasterTriangle> triangles;
    std::vector<std::vector<uint32_t>> bins;  // per band: indices into triangles, in order
    size_t batch = 0, first = 0, count = 0;    // the batch's triangles first .. first + count - 1
};

namespace {
// Triangles per part of the set-up: enough to outweigh handing the part out.
constexpr size_t kSetUpTriangles = 192;
}  // namespace

RasterQueue::RasterQueue() = default;
RasterQueue::~RasterQueue() = default;

void RasterQueue::Reset(const RasterTarget& target, int bandRows) {
    target_ = target;
    bandRows_ = std::max(1, bandRows);
    bandCount_ = target.height > 0 ? (target.height + bandRows_ - 1) / bandRows_ : 0;
    draws_.clear();
    batches_.clear();
    own_.clear();
    partCount_ = 0;
}

int RasterQueue::trianglesQueued() const {
    size_t n = 0;
    for (size_t i = 0; i < partCount_; ++i) n += parts_[i].triangles.size();
    return static_cast<int>(n);
}

void RasterQueue::BeginDraw(const ShaderPass& pass, const ShadingContext& context) {
    draws_.push_back({&pass, context});
}

void RasterQueue::AddTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
    if (draws_.empty()) return;
    const auto draw = static_cast<uint32_t>(draws_.size() - 1);
    if (batches_.empty() || batches_.back().draw != draw || batches_.back().vertices ||
        batches_.back().firstOwn + batches_.back().triangles != own_.size() / 3)
        batches_.push_back({draw, nullptr, 0, nullptr, own_.size() / 3, 0});
    own_.push_back(a), own_.push_back(b), own_.push_back(c);
    ++batches_.back().triangles;
}

void RasterQueue::AddTriangles(std::span<const ClipVertex> vertices, std::span<const int> indices) {
    if (draws_.empty() || vertices.empty() || indices.size() < 3) return;
    batches_.push_back({static_cast<uint32_t>(draws_.size() - 1), vertices.data(), vertices.size(), indices.data(), 0,
                        indices.size() / 3});
}

void RasterQueue::SetUp() {
    // Parts in the order of the batches, so reading them in order reads the triangles in order.
    partCount_ = 0;
    for (size_t b = 0; b < batches_.size(); ++b)
        for (size_t first = 0; first < batches_[b].triangles; first += kSetUpTriangles) {
            if (parts_.size() <= partCount_) parts_.emplace_back();
            Part& part = parts_[partCount_++];
            part.batch = b, part.first = first, part.count = std::min(kSetUpTriangles, batches_[b].triangles - first);
        }
    auto setUp = [this](int index) {
        Part& part = parts_[static_cast<size_t>(index)];
        part.triangles.clear();
        part.bins.resize(static_cast<size_t>(bandCount_));
        for (auto& bin : part.bins) bin.clear();
        const Batch& batch = batches_[part.batch];
        for (size_t k = part.first; k < part.first + part.count; ++k) {
            if (!batch.vertices) {
                const ClipVertex* v = own_.data() + (batch.firstOwn + k) * 3;
                SetUpTriangle(v[0], v[1], v[2], batch.draw, part);
                continue;
            }
            const int* i = batch.indices + k * 3;
            const auto a = static_cast<size_t>(i[0]), b = static_cast<size_t>(i[1]), c = static_cast<size_t>(i[2]);
            if (a >= batch.vertexCount || b >= batch.vertexCount || c >= batch.vertexCount) continue;
            SetUpTriangle(batch.vertices[a], batch.vertices[b], batch.vertices[c], batch.draw, part);
        }
    };
    WorkerPool* pool = RenderWorkers();
    if (pool && partCount_ > 1) {
        pool->Run(static_cast<int>(partCount_), setUp);
    } else {
        for (size_t i = 0; i < partCount_; ++i) setUp(static_cast<int>(i));
    }
}

std::optional<float> RasterQueue::FirstDrawCovers(int firstRow, int lastRow, float clearDepth) const {
    const int band = firstRow / bandRows_;
    if (band < 0 || band >= bandCount_ || firstRow > lastRow) return std::nullopt;
    const RasterDraw* first = nullptr;
    bool flat = false;  // the draw tests or writes depth: its triangles must all lie at depth z
    float z = 0;
    // Per row, the columns covered so far (one run: a row whose parts do not join is not proven).
    thread_local std::vector<std::pair<int64_t, int64_t>> covered;
    covered.assign(static_cast<size_t>(lastRow - firstRow + 1), {1, 0});
    bool later = false;  // reached the next draw
    for (size_t p = 0; p < partCount_ && !later; ++p) {
        const Part& part = parts_[p];
        for (uint32_t index : part.bins[static_cast<size_t>(band)]) {
            const RasterTriangle& t = part.triangles[index];
            if (!first) {
                first = &draws_[t.draw];
                const ShaderPass& pass = *first->pass;
                if (pass.blend != BlendMode::Opaque || !pass.colorWrite) return std::nullopt;
                flat = target_.depth && (pass.zTest || pass.zWrite);
                z = t.z0;
                if (flat && pass.zTest && z > clearDepth) return std::nullopt;
            } else if (&draws_[t.draw] != first) {
                later = true;
                break;
            }
            if (flat && (t.z0 != z || t.dz1 != 0.0f || t.dz2 != 0.0f)) return std::nullopt;
            const RowSteps steps(t);
            const int64_t from = std::max(firstRow, t.rowFirst), to = std::min(lastRow, t.rowLast);
            for (int64_t y = from; y <= to; ++y) {
                int64_t e[3], start, end;
                if (!RowSpan(t, steps, y, e, start, end)) continue;
                auto& [lo, hi] = covered[static_cast<size_t>(y - firstRow)];
                if (lo > hi) {
                    lo = start, hi = end;
                } else if (start <= hi + 1 && end >= lo - 1) {
                    lo = std::min(lo, start), hi = std::max(hi, end);
                } else {
                    return std::nullopt;
                }
            }
        }
    }
    if (!first) return std::nullopt;
    for (const auto& [lo, hi] : covered)
        if (lo != 0 || hi != target_.width - 1) return std::nullopt;
    return flat && first->pass->zWrite ? z : clearDepth;
}

void RasterQueue::FillBand(int firstRow, int lastRow, bool firstDrawCovers) const {
    const int band = firstRow / bandRows_;
    if (band < 0 || band >= bandCount_) return;
    const uint32_t none = ~0u;
    uint32_t firstDraw = none;
    for (size_t p = 0; p < partCount_; ++p) {
        const Part& part = parts_[p];
        for (uint32_t index : part.bins[static_cast<size_t>(band)]) {
            const RasterTriangle& t = part.triangles[index];
            if (firstDraw == none) firstDraw = t.draw;
            const int64_t first = std::max(firstRow, t.rowFirst), last = std::min(lastRow, t.rowLast);
            if (first <= last) FillRows(t, draws_[t.draw], target_, first, last, firstDrawCovers && t.draw == firstDraw);
        }
    }
}

void RasterQueue::SetUpTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, uint32_t draw,
                                Part& out) const {
    if (!Finite(a.position) || !Finite(b.position) || !Finite(c.position)) return;
    int ca = Outcode(a.position), cb = Outcode(b.position), cc = Outcode(c.position);
    if (ca & cb & cc) return;  // wholly outside one plane
    if ((ca | cb | cc) == 0) {
        SetUpClipped(a, b, c, draw, out);
        return;
    }
    // Each plane adds at most one vertex to the polygon.
    ClipVertex buffers[2][9];
    int count = 3;
    buffers[0][0] = a, buffers[0][1] = b, buffers[0][2] = c;
    int current = 0;
    int planes = ca | cb | cc;
    for (int plane = 0; plane < 6 && count >= 3; ++plane) {
        if (!(planes & (1 << plane))) continue;
        const ClipVertex* in = buffers[current];
        ClipVertex* out = buffers[current ^ 1];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const ClipVertex& p = in[i];
            const ClipVertex& q = in[(i + 1) % count];
            float dp = PlaneDistance(p.position, plane), dq = PlaneDistance(q.position, plane);
            if (dp >= 0.0f) out[n++] = p;
            if ((dp >= 0.0f) != (dq >= 0.0f) && n < 9) out[n++] = Lerp(p, q, dp / (dp - dq));
        }
        count = n;
        current ^= 1;
    }
    const ClipVertex* poly = buffers[current];
    for (int i = 1; i + 1 < count; ++i) SetUpClipped(poly[0], poly[i], poly[i + 1], draw, out);
}

void RasterQueue::SetUpClipped(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, uint32_t draw,
                               Part& out) const {
    const int width = target_.width, height = target_.height;
    if (width <= 0 || height <= 0 || !target_.color) return;
    const ShaderPass& pass = *draws_[draw].pass;
    ScreenVertex v[3];
    const ClipVertex* source[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        const Vector4& p = source[i]->position;
        if (!(p.w > 1e-20f)) return;
        double iw = 1.0 / p.w;
        double sx = (p.x * iw * 0.5 + 0.5) * width;
        double sy = (p.y * iw * 0.5 + 0.5) * height;
        v[i].x = RoundToInt(sx * kSubpixel);
        v[i].y = RoundToInt(sy * kSubpixel);
        v[i].z = std::clamp(static_cast<float>(p.z * iw * 0.5 + 0.5), 0.0f, 1.0f);
        v[i].iw = static_cast<float>(iw);
        for (int k = 0; k < kVaryingFloats; ++k) v[i].attr[k] = source[i]->varyings[k] * v[i].iw;
    }
    int64_t area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
    if (area == 0) return;
    bool front = area < 0;  // clockwise on a y-up target
    if ((pass.cull == CullMode::Back && !front) || (pass.cull == CullMode::Front && front)) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        area = -area;
    }

    int64_t minX = std::min({v[0].x, v[1].x, v[2].x}), maxX = std::max({v[0].x, v[1].x, v[2].x});
    int64_t minY = std::min({v[0].y, v[1].y, v[2].y}), maxY = std::max({v[0].y, v[1].y, v[2].y});
    int64_t rowFirst = std::max<int64_t>(0, CeilDiv(minY - kHalf, kSubpixel));
    int64_t rowLast = std::min<int64_t>(height - 1, FloorDiv(maxY - kHalf, kSubpixel));
    int64_t colFirst = std::max<int64_t>(0, CeilDiv(minX - kHalf, kSubpixel));
    int64_t colLast = std::min<int64_t>(width - 1, FloorDiv(maxX - kHalf, kSubpixel));
    if (rowFirst > rowLast || colFirst > colLast) return;

    RasterTriangle& t = out.triangles.emplace_back();
    t.draw = draw;
    t.rowFirst = static_cast<int32_t>(rowFirst), t.rowLast = static_cast<int32_t>(rowLast);
    t.colFirst = static_cast<int32_t>(colFirst), t.colLast = static_cast<int32_t>(colLast);
    t.affine = v[0].iw == v[1].iw && v[1].iw == v[2].iw;
    t.edges[0] = MakeEdge(v[1], v[2]);
    t.edges[1] = MakeEdge(v[2], v[0]);
    t.edges[2] = MakeEdge(v[0], v[1]);
    t.invArea = static_cast<float>(1.0 / static_cast<double>(area));
    t.z0 = v[0].z, t.dz1 = v[1].z - t.z0, t.dz2 = v[2].z - t.z0;
    t.iw0 = v[0].iw, t.diw1 = v[1].iw - t.iw0, t.diw2 = v[2].iw - t.iw0;
    for (int k = 0; k < kVaryingFloats; ++k) {
        t.a0[k] = v[0].attr[k];
        t.d1[k] = v[1].attr[k] - t.a0[k];
        t.d2[k] = v[2].attr[k] - t.a0[k];
    }
    const auto index = static_cast<uint32_t>(out.triangles.size() - 1);
    for (int64_t band = rowFirst / bandRows_; band <= rowLast / bandRows_; ++band)
        out.bins[static_cast<size_t>(band)].push_back(index);
}

}  // namespace engine
