#include "platform/ar/ar_plane_mesh_generators.h"

#include <cmath>
#include <vector>

namespace platform::ar {

bool ARPlaneMeshGenerators::GenerateMesh(engine::Mesh& mesh, const Pose&, std::span<const engine::Vector2> polygon,
                                         float areaTolerance) {
    const size_t n = polygon.size();
    if (n < 3) return false;
    // Twice the signed area in plane space: positive when (x, y) runs counter-clockwise.
    double twiceArea = 0;
    engine::Vector2 centroid{0, 0};
    for (size_t i = 0; i < n; ++i) {
        const auto& a = polygon[i];
        const auto& b = polygon[(i + 1) % n];
        twiceArea += double(a.x) * b.y - double(b.x) * a.y;
        centroid.x += a.x;
        centroid.y += a.y;
    }
    if (!(std::abs(twiceArea) / 2 >= areaTolerance)) return false;
    centroid.x /= static_cast<float>(n);
    centroid.y /= static_cast<float>(n);

    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector2> uv;
    for (const auto& p : polygon) {
        vertices.push_back({p.x, 0, p.y});
        uv.push_back(p);
    }
    vertices.push_back({centroid.x, 0, centroid.y});
    uv.push_back(centroid);
    // The engine's front face winds so that Cross(b - a, c - a) points out of it; with (x, y) as
    // local (x, z), a counter-clockwise run of (x, y) needs the fan (centre, next, this).
    const int centre = static_cast<int>(n);
    const bool ccw = twiceArea > 0;
    std::vector<int> triangles;
    for (int i = 0; i < centre; ++i) {
        int next = (i + 1) % centre;
        triangles.insert(triangles.end(), {centre, ccw ? next : i, ccw ? i : next});
    }
    mesh.Clear();
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::vector<engine::Vector3>(n + 1, engine::Vector3::up));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::move(triangles));
    return true;
}

}  // namespace platform::ar
