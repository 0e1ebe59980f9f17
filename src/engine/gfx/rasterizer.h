#pragma once
// The software rasterizer: clip-space triangles in, shaded pixels out.
//
// Triangles are clipped against the view volume (-w <= x, y, z <= w), divided, mapped to the
// target (x right, y up, row 0 at the bottom, pixel centres at i + 0.5) and snapped to 1/256 of a
// pixel. Coverage uses exact integer edge functions with the top-left rule, so triangles sharing
// an edge cover each pixel along it once. Rows are filled span by span. A triangle winding
// clockwise on the target faces the camera (the engine is left-handed).
//
// Depth is the normalised device z mapped to 0 (near) .. 1 (far); the depth test passes at or in
// front of the stored value. Varyings are interpolated perspective-correctly.

#include <cstdint>

#include "engine/gfx/shader.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

// Where a pass draws: RGBA32 colour and an optional depth buffer of the same size.
struct RasterTarget {
    uint8_t* color = nullptr;
    float* depth = nullptr;  // may be null: no depth test or write
    int width = 0;
    int height = 0;
};

// uv (2), world normal (3), colour (4), world position (3).
inline constexpr int kVaryingFloats = 12;

struct ClipVertex {
    Vector4 position;  // clip space
    float varyings[kVaryingFloats];
};

inline void PackVaryings(ClipVertex& v, const Vector2& uv, const Vector3& normal, const Color& color,
                         const Vector3& world) {
    float* f = v.varyings;
    f[0] = uv.x, f[1] = uv.y;
    f[2] = normal.x, f[3] = normal.y, f[4] = normal.z;
    f[5] = color.r, f[6] = color.g, f[7] = color.b, f[8] = color.a;
    f[9] = world.x, f[10] = world.y, f[11] = world.z;
}

// Blends a shaded colour into one RGBA32 pixel.
inline uint8_t ToByte(float channel) {
    channel = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
    return static_cast<uint8_t>(channel * 255.0f + 0.5f);
}
void BlendPixel(uint8_t* pixel, const Color& source, BlendMode mode);
void BlendPixel(uint8_t* pixel, Rgba8 source, BlendMode mode);

class Rasterizer {
public:
    Rasterizer(const RasterTarget& target, const ShaderPass& pass, const ShadingContext& context)
        : target_(target), pass_(pass), context_(context), onBytes_(pass.kind == PassKind::Texture) {}

    void DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);

    // Triangles that reached the pixel stage (after clipping and culling), for tests and benchmarks.
    int trianglesDrawn() const { return trianglesDrawn_; }

private:
    void DrawClipped(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);

    RasterTarget target_;
    const ShaderPass& pass_;
    const ShadingContext& context_;
    bool onBytes_ = false;  // the pass's kind runs without calling its fragment
    int trianglesDrawn_ = 0;
};

}  // namespace engine
