#include "engine/gfx/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {
namespace {

constexpr int64_t kSubpixel = 256;  // fixed-point steps per pixel
constexpr int64_t kHalf = kSubpixel / 2;
constexpr float kInv255 = 1.0f / 255.0f;

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// x / 255 rounded, for x in 0..65535.
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

template <BlendMode Mode>
inline void BlendBytes(uint8_t* p, Rgba8 s) {
    if constexpr (Mode == BlendMode::Opaque) {
        std::memcpy(p, &s, 4);
    } else {
        uint32_t r = s & 255u, g = (s >> 8) & 255u, b = (s >> 16) & 255u, a = s >> 24;
        if constexpr (Mode == BlendMode::AlphaBlend) {
            uint32_t keep = 255 - a;
            p[0] = static_cast<uint8_t>(Div255(r * a + p[0] * keep));
            p[1] = static_cast<uint8_t>(Div255(g * a + p[1] * keep));
            p[2] = static_cast<uint8_t>(Div255(b * a + p[2] * keep));
            p[3] = static_cast<uint8_t>(a + Div255(p[3] * keep));
        } else {
            auto add = [](uint32_t d, uint32_t v) { return static_cast<uint8_t>(d + v > 255 ? 255 : d + v); };
            p[0] = add(p[0], Div255(r * a));
            p[1] = add(p[1], Div255(g * a));
            p[2] = add(p[2], Div255(b * a));
            p[3] = add(p[3], a);
        }
    }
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

struct Edge {
    int64_t dx, dy;  // to - from
    int64_t fromX, fromY;
    int64_t bias;  // 0 on top and left edges, -1 elsewhere (strictly inside)

    Edge(const ScreenVertex& from, const ScreenVertex& to)
        : dx(to.x - from.x), dy(to.y - from.y), fromX(from.x), fromY(from.y) {
        // Counter-clockwise on a y-up target: left edges go down, top edges go left.
        bool topLeft = dy < 0 || (dy == 0 && dx < 0);
        bias = topLeft ? 0 : -1;
    }
    // Edge value at the centre of pixel column 0 of the row whose centre is py.
    int64_t AtRowStart(int64_t py) const { return dx * (py - fromY) - dy * (kHalf - fromX); }
    int64_t stepX() const { return -dy * kSubpixel; }
};

// A triangle's interpolation planes: value = base + b1 * d1 + b2 * d2, with b1 and b2 the
// weights of its second and third vertices (edge value times invArea).
struct Planes {
    float invArea;
    float z0, dz1, dz2;
    float iw0, diw1, diw2;
    float u0, du1, du2, v0, dv1, dv2;  // uv / w
};

// One span of a pass that runs on bytes: mainTexture(uv), blended by Mode. The values are exact
// at the start of every run of kRun pixels and stepped in between. Kept out of line: the span loop
// gets the registers to itself.
constexpr int64_t kRun = 16;

template <BlendMode Mode>
[[gnu::noinline]] void BytesSpan(uint8_t* color, float* depth, bool testDepth, bool writeDepth,
                                 bool writeColor, int64_t count, int64_t e1, int64_t e2, int64_t step1,
                                 int64_t step2, const Planes& planes, const TextureSampler& sampler) {
    // Local copies: byte stores may alias anything reached through a reference, locals they cannot.
    const Planes p = planes;
    const TextureSampler texture = sampler;
    const float s1 = static_cast<float>(step1) * p.invArea, s2 = static_cast<float>(step2) * p.invArea;
    const float dzx = s1 * p.dz1 + s2 * p.dz2, diwx = s1 * p.diw1 + s2 * p.diw2;
    const float dux = s1 * p.du1 + s2 * p.du2, dvx = s1 * p.dv1 + s2 * p.dv2;
    for (int64_t run = 0; run < count; run += kRun, e1 += step1 * kRun, e2 += step2 * kRun) {
        const float b1 = static_cast<float>(e1) * p.invArea, b2 = static_cast<float>(e2) * p.invArea;
        float z = p.z0 + b1 * p.dz1 + b2 * p.dz2;
        float iw = p.iw0 + b1 * p.diw1 + b2 * p.diw2;
        float uw = p.u0 + b1 * p.du1 + b2 * p.du2, vw = p.v0 + b1 * p.dv1 + b2 * p.dv2;
        const int64_t end = std::min(count, run + kRun);
        for (int64_t i = run; i < end; ++i, z += dzx, iw += diwx, uw += dux, vw += dvx) {
            if (testDepth && z > depth[i]) continue;
            if (writeColor) {
                const float w = 1.0f / iw;
                BlendBytes<Mode>(color + i * 4, texture.Sample32(uw * w, vw * w));
            }
            if (writeDepth) depth[i] = z;
        }
    }
}

}  // namespace

void BlendPixel(uint8_t* p, const Color& s, BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque:
            p[0] = ToByte(s.r), p[1] = ToByte(s.g), p[2] = ToByte(s.b), p[3] = ToByte(s.a);
            return;
        case BlendMode::AlphaBlend: {
            float a = s.a < 0.0f ? 0.0f : (s.a > 1.0f ? 1.0f : s.a);
            float keep = (1.0f - a) * kInv255;
            p[0] = ToByte(s.r * a + p[0] * keep);
            p[1] = ToByte(s.g * a + p[1] * keep);
            p[2] = ToByte(s.b * a + p[2] * keep);
            p[3] = ToByte(a + p[3] * keep);
            return;
        }
        case BlendMode::Additive: {
            float a = s.a < 0.0f ? 0.0f : (s.a > 1.0f ? 1.0f : s.a);
            p[0] = ToByte(s.r * a + p[0] * kInv255);
            p[1] = ToByte(s.g * a + p[1] * kInv255);
            p[2] = ToByte(s.b * a + p[2] * kInv255);
            p[3] = ToByte(a + p[3] * kInv255);
            return;
        }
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

void Rasterizer::DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
    if (!Finite(a.position) || !Finite(b.position) || !Finite(c.position)) return;
    int ca = Outcode(a.position), cb = Outcode(b.position), cc = Outcode(c.position);
    if (ca & cb & cc) return;  // wholly outside one plane
    if ((ca | cb | cc) == 0) {
        DrawClipped(a, b, c);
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
    for (int i = 1; i + 1 < count; ++i) DrawClipped(poly[0], poly[i], poly[i + 1]);
}

void Rasterizer::DrawClipped(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
    const int width = target_.width, height = target_.height;
    if (width <= 0 || height <= 0 || !target_.color) return;
    ScreenVertex v[3];
    const ClipVertex* source[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        const Vector4& p = source[i]->position;
        if (!(p.w > 1e-20f)) return;
        double iw = 1.0 / p.w;
        double sx = (p.x * iw * 0.5 + 0.5) * width;
        double sy = (p.y * iw * 0.5 + 0.5) * height;
        v[i].x = std::llround(sx * kSubpixel);
        v[i].y = std::llround(sy * kSubpixel);
        v[i].z = std::clamp(static_cast<float>(p.z * iw * 0.5 + 0.5), 0.0f, 1.0f);
        v[i].iw = static_cast<float>(iw);
        for (int k = 0; k < kVaryingFloats; ++k) v[i].attr[k] = source[i]->varyings[k] * v[i].iw;
    }
    int64_t area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
    if (area == 0) return;
    bool front = area < 0;  // clockwise on a y-up target
    if ((pass_.cull == CullMode::Back && !front) || (pass_.cull == CullMode::Front && front)) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        area = -area;
    }

    const Edge edges[3] = {Edge(v[1], v[2]), Edge(v[2], v[0]), Edge(v[0], v[1])};
    int64_t minX = std::min({v[0].x, v[1].x, v[2].x}), maxX = std::max({v[0].x, v[1].x, v[2].x});
    int64_t minY = std::min({v[0].y, v[1].y, v[2].y}), maxY = std::max({v[0].y, v[1].y, v[2].y});
    int64_t rowFirst = std::max<int64_t>(0, CeilDiv(minY - kHalf, kSubpixel));
    int64_t rowLast = std::min<int64_t>(height - 1, FloorDiv(maxY - kHalf, kSubpixel));
    int64_t colFirst = std::max<int64_t>(0, CeilDiv(minX - kHalf, kSubpixel));
    int64_t colLast = std::min<int64_t>(width - 1, FloorDiv(maxX - kHalf, kSubpixel));
    if (rowFirst > rowLast || colFirst > colLast) return;
    ++trianglesDrawn_;

    // Plane set-up: value = base + b1 * d1 + b2 * d2 with b1, b2 the weights of vertices 1 and 2.
    const float invArea = static_cast<float>(1.0 / static_cast<double>(area));
    const float z0 = v[0].z, dz1 = v[1].z - z0, dz2 = v[2].z - z0;
    const float iw0 = v[0].iw, diw1 = v[1].iw - iw0, diw2 = v[2].iw - iw0;
    float a0[kVaryingFloats], d1[kVaryingFloats], d2[kVaryingFloats];
    for (int k = 0; k < kVaryingFloats; ++k) {
        a0[k] = v[0].attr[k];
        d1[k] = v[1].attr[k] - a0[k];
        d2[k] = v[2].attr[k] - a0[k];
    }

    const bool testDepth = target_.depth && pass_.zTest;
    const bool writeDepth = target_.depth && pass_.zWrite;
    const bool writeColor = pass_.colorWrite;
    const BlendMode blend = pass_.blend;
    const FragmentFunction& fragment = pass_.fragment;
    const Planes planes{invArea, z0, dz1, dz2, iw0, diw1, diw2, a0[0], d1[0], d2[0], a0[1], d1[1], d2[1]};
    Varyings in;
    float values[kVaryingFloats];

    for (int64_t y = rowFirst; y <= rowLast; ++y) {
        const int64_t py = y * kSubpixel + kHalf;
        int64_t start = colFirst, end = colLast;
        int64_t e[3], step[3];
        bool empty = false;
        for (int k = 0; k < 3; ++k) {
            e[k] = edges[k].AtRowStart(py);
            step[k] = edges[k].stepX();
            // Inside where e + x * step + bias >= 0.
            int64_t biased = e[k] + edges[k].bias;
            if (step[k] > 0) {
                start = std::max(start, CeilDiv(-biased, step[k]));
            } else if (step[k] < 0) {
                end = std::min(end, FloorDiv(biased, -step[k]));
            } else if (biased < 0) {
                empty = true;
            }
        }
        if (empty || start > end) continue;
        int64_t e1 = e[1] + start * step[1], e2 = e[2] + start * step[2];
        const size_t rowBase =
            static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(start);
        uint8_t* color = target_.color + rowBase * 4;
        float* depth = target_.depth ? target_.depth + rowBase : nullptr;
        const int64_t count = end - start + 1;
        if (onBytes_) {
            switch (blend) {
                case BlendMode::Opaque:
                    BytesSpan<BlendMode::Opaque>(color, depth, testDepth, writeDepth, writeColor, count, e1,
                                                 e2, step[1], step[2], planes, context_.mainTexture);
                    break;
                case BlendMode::AlphaBlend:
                    BytesSpan<BlendMode::AlphaBlend>(color, depth, testDepth, writeDepth, writeColor, count,
                                                     e1, e2, step[1], step[2], planes, context_.mainTexture);
                    break;
                case BlendMode::Additive:
                    BytesSpan<BlendMode::Additive>(color, depth, testDepth, writeDepth, writeColor, count, e1,
                                                   e2, step[1], step[2], planes, context_.mainTexture);
                    break;
            }
            continue;
        }
        for (int64_t i = 0; i < count; ++i, e1 += step[1], e2 += step[2]) {
            const float b1 = static_cast<float>(e1) * invArea, b2 = static_cast<float>(e2) * invArea;
            const float z = z0 + b1 * dz1 + b2 * dz2;
            if (testDepth && z > depth[i]) continue;
            const float w = 1.0f / (iw0 + b1 * diw1 + b2 * diw2);
            for (int k = 0; k < kVaryingFloats; ++k) values[k] = (a0[k] + b1 * d1[k] + b2 * d2[k]) * w;
            if (writeColor) {
                in.uv = {values[0], values[1]};
                in.normal = {values[2], values[3], values[4]};
                in.color = {values[5], values[6], values[7], values[8]};
                in.worldPosition = {values[9], values[10], values[11]};
                BlendPixel(color + i * 4, fragment(in, context_), blend);
            }
            if (writeDepth) depth[i] = z;
        }
    }
}

}  // namespace engine
