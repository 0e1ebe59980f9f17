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
//
// A RasterQueue takes a render's draws in order and sets each triangle up once; filling then goes
// band by band (see render_workers.h). What a pixel gets depends only on the triangles covering it
// and their order, never on the bands, so any number of threads gives the same picture.

#include <cstdint>
#include <vector>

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
// Blends colours[i] into the pixel at pixels + offsets[i] * 4, for i < count.
void BlendPixels(uint8_t* pixels, const Color* colours, const int* offsets, int count, BlendMode mode);

// A triangle ready to fill: edges, bounds and interpolation planes (see rasterizer.cpp).
struct RasterTriangle;

// One draw: a pass and what its fragments read.
struct RasterDraw {
    const ShaderPass* pass = nullptr;
    ShadingContext context;
};

class RasterQueue {
public:
    RasterQueue();
    ~RasterQueue();

    // Empties the queue for a render into `target`, cut into bands of `bandRows` rows.
    void Reset(const RasterTarget& target, int bandRows);
    // Starts a draw: the triangles added until the next BeginDraw use this pass and context (copied).
    // The pass and the textures the context samples must stay as they are until filling ends.
    void BeginDraw(const ShaderPass& pass, const ShadingContext& context);
    void AddTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);

    int bandRows() const { return bandRows_; }
    int bandCount() const { return static_cast<int>(bins_.size()); }
    // Fills rows firstRow..lastRow of the band that starts at firstRow with its triangles, in the
    // order they were added.
    void FillBand(int firstRow, int lastRow) const;

    // Triangles that reached the pixel stage (after clipping and culling).
    int trianglesQueued() const;

private:
    void AddClipped(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);

    RasterTarget target_;
    int bandRows_ = 1;
    std::vector<RasterDraw> draws_;
    std::vector<RasterTriangle> triangles_;
    std::vector<std::vector<uint32_t>> bins_;  // per band: the triangles touching it, in order
};

}  // namespace engine
