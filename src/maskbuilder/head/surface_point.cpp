/*
 * Tests triangles in uv space with barycentric weights, then applies the weights of the first hit
 * to its vertex positions and moves the result to world space.
 */
#include "maskbuilder/head/surface_point.h"

#include <cmath>

#include "engine/core/transform.h"

namespace MaskBuilder {

std::optional<engine::Vector3> SurfacePointAt(const engine::MeshCollider& collider, engine::Vector2 p) {
    const engine::Mesh* mesh = collider.sharedMesh.get();
    // NaN must stop here: its weights would pass the "less than 0" tests below and count as a hit.
    if (!mesh || !std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    const auto& uv = mesh->uv();
    const auto& vertices = mesh->vertices();
    if (uv.size() != vertices.size()) return std::nullopt;
    for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
        const auto& indices = mesh->GetTriangles(sub);
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const size_t ia = static_cast<size_t>(indices[i]), ib = static_cast<size_t>(indices[i + 1]),
                         ic = static_cast<size_t>(indices[i + 2]);
            const engine::Vector2 a = uv[ia], b = uv[ib], c = uv[ic];
            const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
            // Skips triangles with no uv area, which would divide by zero; the negated test also
            // skips NaN.
            if (!(std::fabs(area) > 1e-12f)) continue;
            // Dividing by the signed area makes both windings work. For a (0, 0), b (1, 0), c (0,
            // 1) and p (0.25, 0.25), the weights are 0.5, 0.25 and 0.25.
            const float wa = ((b.x - p.x) * (c.y - p.y) - (c.x - p.x) * (b.y - p.y)) / area;
            const float wb = ((c.x - p.x) * (a.y - p.y) - (a.x - p.x) * (c.y - p.y)) / area;
            const float wc = 1 - wa - wb;
            // A zero weight passes, so a point on a shared edge belongs to the earlier triangle.
            if (wa < 0 || wb < 0 || wc < 0) continue;
            const engine::Vector3 local = vertices[ia] * wa + vertices[ib] * wb + vertices[ic] * wc;
            return collider.transform().TransformPoint(local);
        }
    }
    return std::nullopt;
}

}  // namespace MaskBuilder
