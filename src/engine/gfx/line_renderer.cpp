/*
 * Holds the points of a polyline and turns them into a ribbon mesh on demand. The setters only
 * edit the point list; drawnMesh combines it with the transform, width and space flag and refills
 * one cached Mesh, so a pointer from an earlier call shows the newest ribbon.
 */
#include "engine/gfx/line_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

// A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3{};
}

Mesh* LineRenderer::drawnMesh() const {
    if (positions_.size() < 2) return nullptr;
    if (!ribbon_) ribbon_ = std::make_unique<Mesh>("LineRibbon");
    const Transform& t = transform();
    std::vector<Vector3> local;
    local.reserve(positions_.size());
    for (const Vector3& p : positions_) local.push_back(useWorldSpace ? t.InverseTransformPoint(p) : p);
    const float half = widthMultiplier / 2;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (size_t i = 0; i + 1 < local.size(); ++i) {
        const Vector3 a = local[i], b = local[i + 1];
        Vector3 across = Vector3::Cross(b - a, Vector3::up);
        // A vertical segment is parallel to up, which makes the first cross product zero.
        if (across.sqrMagnitude() < 1e-12f) across = Vector3::Cross(b - a, Vector3::forward);
        if (across.sqrMagnitude() < 1e-12f) continue;  // a segment of no length
        across = across.normalized() * half;
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {a - across, a + across, b + across, b - across});
        // Both windings, so the ribbon shows from either side.
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3, base, base + 2,
                                           base + 1, base, base + 3, base + 2});
    }
    // The old indices go first, because SetVertices refuses an array too short for them; the new
    // ones go last, because they are checked against the new vertices.
    ribbon_->SetTriangles({});
    ribbon_->SetVertices(std::move(vertices));
    ribbon_->SetTriangles(std::move(triangles));
    return ribbon_.get();
}

}  // namespace engine
