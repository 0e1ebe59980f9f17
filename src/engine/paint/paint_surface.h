#pragma once
// A mesh's triangles rasterised once into a texel grid in uv space: for every texel whose centre
// lies on a triangle, which triangle (counted over every sub-mesh), its barycentric weights there,
// and the mesh-space point and normal. Texels just outside the uv islands take their neighbour's
// surface point (one texel of border), so painting leaves no seams where islands meet.
//
// Texels are binned by their mesh-space point in a uniform grid, so the texels near a point are
// found without visiting the others.

#include <cstdint>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/vector.h"

namespace engine {

class Mesh;

class PaintSurface {
public:
    struct Texel {
        int triangle = -1;  // -1: not on the surface
        Vector3 barycentric;
        Vector3 point;   // mesh space
        Vector3 normal;  // mesh space, unit length (zero when the mesh has no normals)
    };

    // An empty surface for a size outside 1..kMaxTextureSize or a mesh without that uv channel.
    PaintSurface(const Mesh& mesh, int width, int height, int uvChannel);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return covered_.empty(); }
    // Texel (x, y), row 0 at the bottom as in textures.
    const Texel& at(int x, int y) const { return texels_[static_cast<size_t>(y) * width_ + x]; }
    const Texel& at(size_t index) const { return texels_[index]; }
    // Indices (y * width + x) of the texels on the surface or its border, in index order.
    const std::vector<uint32_t>& covered() const { return covered_; }

    // Appends to `out` every covered texel whose point may lie inside the mesh-space box: all those
    // that do, and some nearby (the caller tests the exact shape).
    void CollectNear(const Bounds& box, std::vector<uint32_t>& out) const;

private:
    void Rasterise(const Mesh& mesh, int uvChannel);
    void GrowBorder();
    void BuildGrid();

    int width_ = 0, height_ = 0;
    std::vector<Texel> texels_;
    std::vector<uint32_t> covered_;
    // The grid: cells of side cell_ from origin_, dims_ per axis; texels of cell c are
    // cellTexels_[cellStart_[c] .. cellStart_[c + 1]).
    Vector3 origin_;
    float cell_ = 1;
    int dims_[3] = {0, 0, 0};
    std::vector<uint32_t> cellStart_;
    std::vector<uint32_t> cellTexels_;
};

}  // namespace engine
