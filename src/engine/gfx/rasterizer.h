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
// A RasterQueue takes a render's draws in order; SetUp then sets each triangle up once (clipped,
// projected and binned to the bands it touches), parts of the list on the render workers, and
// filling goes band by band (see render_workers.h). A band's triangles keep the order they were
// added in. What a pixel gets depends only on the triangles covering it and their order, never on
// the bands or the parts, so any number of threads gives the same picture.

#include <cstdint>
#include <optional>
#include <span>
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
    // One triangle (its vertices copied).
    void AddTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);
    // Triangles indices[3k], indices[3k + 1], indices[3k + 2] of `vertices`, read during SetUp (both
    // must stay until then); a triangle with an index outside `vertices` is skipped.
    void AddTriangles(std::span<const ClipVertex> vertices, std::span<const int> indices);
    // Sets up what was added since Reset; filling reads the result.
    void SetUp();

    int bandRows() const { return bandRows_; }
    int bandCount() const { return bandCount_; }
    // Fills rows firstRow..lastRow of the band that starts at firstRow with its triangles, in the
    // order they were added. `firstDrawCovers`: the band is as FirstDrawCovers describes (depth set
    // to what it returned, colour as it may be), so the band's first draw fills without its depth
    // test and write.
    void FillBand(int firstRow, int lastRow, bool firstDrawCovers = false) const;
    // Whether the first draw reaching the band of rows firstRow..lastRow, over a depth buffer
    // cleared to `clearDepth`, writes every pixel of it opaquely: its pass is opaque, its triangles
    // cover each row and (where it tests or writes depth) lie at one depth that passes the test. A
    // colour clear of the band is then wasted and the depth after that draw is one value, returned.
    std::optional<float> FirstDrawCovers(int firstRow, int lastRow, float clearDepth) const;

    // Triangles that reached the pixel stage (after clipping and culling), once set up.
    int trianglesQueued() const;

    struct Part;  // triangles set up together, with their bins

private:
    // Triangles of one draw added together: from `vertices` by `indices`, or (vertices null) the
    // copied triangles from `firstOwn` on.
    struct Batch {
        uint32_t draw;
        const ClipVertex* vertices;
        size_t vertexCount;
        const int* indices;
        size_t firstOwn;
        size_t triangles;
    };
    void SetUpTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, uint32_t draw, Part& out) const;
    void SetUpClipped(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, uint32_t draw, Part& out) const;

    RasterTarget target_;
    int bandRows_ = 1;
    int bandCount_ = 0;
    std::vector<RasterDraw> draws_;
    std::vector<Batch> batches_;
    std::vector<ClipVertex> own_;  // the copied triangles' vertices, three per triangle
    std::vector<Part> parts_;      // kept between renders; the first partCount_ are this render's
    size_t partCount_ = 0;
};

}  // namespace engine
