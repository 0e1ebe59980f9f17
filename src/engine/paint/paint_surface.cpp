/*
 * Maps texture texels to points on a mesh and answers box queries over those points. The
 * constructor runs three passes in a fixed order: Rasterise fills texels_ from the triangles,
 * GrowBorder widens the result and lists the used texels in covered_, and BuildGrid sorts covered_
 * into cells by position. Each pass reads what the one before it wrote. Afterwards the data is
 * only read, and CollectNear walks the cells a box overlaps.
 */
#include "engine/paint/paint_surface.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/mesh.h"
#include "engine/gfx/texture.h"

namespace engine {
namespace {
// Number of cells the longest side of the point cloud is divided into. dims_ may be one larger,
// because a point exactly on the far face divides to 64 and needs a cell with that index.
constexpr int kMostCellsPerAxis = 64;
}

PaintSurface::PaintSurface(const Mesh& mesh, int width, int height, int uvChannel) {
    // Both early returns leave the members at their defaults, so width() and height() are 0 and
    // empty() is true.
    if (width < 1 || height < 1 || width > kMaxTextureSize || height > kMaxTextureSize) return;
    const auto& uv = mesh.GetUVs(uvChannel);
    if (uv.empty() || uv.size() != mesh.vertices().size()) return;
    width_ = width;
    height_ = height;
    texels_.assign(static_cast<size_t>(width) * height, Texel{});
    Rasterise(mesh, uvChannel);
    GrowBorder();
    BuildGrid();
}

void PaintSurface::Rasterise(const Mesh& mesh, int uvChannel) {
    const auto& vertices = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& uv = mesh.GetUVs(uvChannel);
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Counts on across sub-meshes and also past triangles skipped below, so a stored number stays
    // the position in the joined index lists.
    int triangle = 0;
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
        const auto& indices = mesh.GetTriangles(sub);
        for (size_t i = 0; i + 2 < indices.size(); i += 3, ++triangle) {
            const size_t ia = static_cast<size_t>(indices[i]), ib = static_cast<size_t>(indices[i + 1]),
                         ic = static_cast<size_t>(indices[i + 2]);
            // Texel space: texel (x, y) has its centre at (x + 0.5, y + 0.5).
            const Vector2 a(uv[ia].x * w, uv[ia].y * h), b(uv[ib].x * w, uv[ib].y * h), c(uv[ic].x * w, uv[ic].y * h);
            // Twice the signed area. Its sign follows the winding, and dividing by it makes the
            // weights positive inside for either winding. The negated comparison also drops NaN.
            const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            if (!(std::fabs(area) > 1e-12f) || !std::isfinite(area)) continue;
            // Centres lie half a texel in, hence the 0.5. A triangle from x 2.2 to 4.9 gives
            // floor(1.7) = 1 to ceil(4.4) = 5, slightly too wide; the weights decide. Clamping
            // cuts off uv outside the texture, it does not wrap.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}) - 0.5f)));
            const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}) - 0.5f)));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}) - 0.5f)));
            const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}) - 0.5f)));
            // Slightly below zero, so that a centre on an edge shared by two triangles is not lost
            // to rounding in both.
            constexpr float kEdge = -1e-5f;
            for (int y = y0; y <= y1; ++y) {
                const float py = static_cast<float>(y) + 0.5f;
                for (int x = x0; x <= x1; ++x) {
                    const float px = static_cast<float>(x) + 0.5f;
                    const float wa = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area;
                    const float wb = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area;
                    const float wc = 1 - wa - wb;
                    if (wa < kEdge || wb < kEdge || wc < kEdge) continue;
                    Texel& t = texels_[static_cast<size_t>(y) * width_ + x];
                    if (t.triangle >= 0) continue;  // the first triangle keeps a shared texel
                    t.triangle = triangle;
                    t.barycentric = Vector3(wa, wb, wc);
                    t.point = vertices[ia] * wa + vertices[ib] * wb + vertices[ic] * wc;
                    if (!normals.empty()) t.normal = (normals[ia] * wa + normals[ib] * wb + normals[ic] * wc).normalized();
                }
            }
        }
    }
}

void PaintSurface::GrowBorder() {
    // Texels off the surface next to one on it (the first found of the eight neighbours, in a
    // fixed order) copy that texel's surface data.
    std::vector<std::pair<size_t, size_t>> border;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const size_t index = static_cast<size_t>(y) * width_ + x;
            if (texels_[index].triangle >= 0) continue;
            for (int dy = -1; dy <= 1; ++dy) {
                bool found = false;
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                    const size_t n = static_cast<size_t>(ny) * width_ + nx;
                    if (texels_[n].triangle >= 0) {
                        border.emplace_back(index, n);
                        found = true;
                    }
                }
                if (found) break;
            }
        }
    // Applied only after the whole scan. Copying during it would turn new border texels into
    // sources, and the border would spread further than one texel.
    for (const auto& [index, from] : border) texels_[index] = texels_[from];
    for (size_t i = 0; i < texels_.size(); ++i)
        if (texels_[i].triangle >= 0) covered_.push_back(static_cast<uint32_t>(i));
}

void PaintSurface::BuildGrid() {
    if (covered_.empty()) return;
    Vector3 lo = texels_[covered_[0]].point, hi = lo;
    for (uint32_t i : covered_) {
        lo = Vector3::Min(lo, texels_[i].point);
        hi = Vector3::Max(hi, texels_[i].point);
    }
    const Vector3 size = hi - lo;
    const float largest = std::max({size.x, size.y, size.z});
    // When all points coincide the extent is 0, and a side of 1 avoids dividing by zero. For an
    // extent of 2 x 1 x 0 the side is 1/32 and dims_ becomes 65, 33, 1.
    cell_ = largest > 0 ? largest / kMostCellsPerAxis : 1;
    origin_ = lo;
    for (int axis = 0; axis < 3; ++axis)
        dims_[axis] = std::clamp(static_cast<int>(std::floor(size[axis] / cell_)) + 1, 1, kMostCellsPerAxis + 1);
    auto cellOf = [&](const Vector3& p) {
        int c[3];
        for (int axis = 0; axis < 3; ++axis)
            c[axis] = std::clamp(static_cast<int>(std::floor((p[axis] - origin_[axis]) / cell_)), 0, dims_[axis] - 1);
        return (static_cast<size_t>(c[2]) * dims_[1] + c[1]) * dims_[0] + c[0];
    };
    const size_t cells = static_cast<size_t>(dims_[0]) * dims_[1] * dims_[2];
    cellStart_.assign(cells + 1, 0);
    // A counting sort. Counts go one slot up, so the running sum turns them into start offsets:
    // cells holding 2, 0 and 3 texels give 0, 2, 2, 5, and an empty cell has equal start and end.
    for (uint32_t i : covered_) ++cellStart_[cellOf(texels_[i].point) + 1];
    for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    cellTexels_.resize(covered_.size());
    // A working copy of the starts, advanced as texels are placed, so cellStart_ itself stays
    // intact. Within a cell the texels keep ascending index order.
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (uint32_t i : covered_) cellTexels_[fill[cellOf(texels_[i].point)]++] = i;
}

void PaintSurface::CollectNear(const Bounds& box, std::vector<uint32_t>& out) const {
    if (covered_.empty()) return;
    const Vector3 lo = box.min(), hi = box.max();
    int from[3], to[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float a = (lo[axis] - origin_[axis]) / cell_, b = (hi[axis] - origin_[axis]) / cell_;
        // A box beyond the grid on one axis overlaps no cell, so `out` is left as it was. NaN and
        // infinity are refused before the conversion to int below, where they would be undefined.
        if (!std::isfinite(a) || !std::isfinite(b) || b < 0 || a >= static_cast<float>(dims_[axis])) return;
        from[axis] = std::max(0, static_cast<int>(std::floor(a)));
        to[axis] = std::min(dims_[axis] - 1, static_cast<int>(std::floor(b)));
    }
    for (int z = from[2]; z <= to[2]; ++z)
        for (int y = from[1]; y <= to[1]; ++y)
            for (int x = from[0]; x <= to[0]; ++x) {
                const size_t c = (static_cast<size_t>(z) * dims_[1] + y) * dims_[0] + x;
                // Whole cells are appended without testing single points, which is why texels
                // outside the box can be among them.
                out.insert(out.end(), cellTexels_.begin() + cellStart_[c], cellTexels_.begin() + cellStart_[c + 1]);
            }
}

}  // namespace engine
