#pragma once
// A face-sized stand-in mesh for render tests and benchmarks: an n x n grid `size` across, facing
// -Z and bulging towards a camera that looks along +Z, with uv over the grid and one blend shape
// ("puff") that widens and lifts it.

#include <utility>
#include <vector>

#include "engine/core/asset.h"
#include "engine/gfx/mesh.h"

namespace testing_support {

inline engine::Mesh& FaceGridMesh(int n, float size) {
    using engine::Vector2;
    using engine::Vector3;
    std::vector<Vector3> vertices, puff;
    std::vector<Vector2> uv;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            float u = i / float(n - 1), v = j / float(n - 1);
            float dx = u - 0.5f, dy = v - 0.5f;
            float bulge = 0.3f * size * (1.0f - 2.0f * (dx * dx + dy * dy));
            vertices.push_back({dx * size, dy * size, -bulge});
            puff.push_back({dx * 0.1f * size, 0, -0.1f * size});
            uv.push_back({u, v});
        }
    std::vector<int> triangles;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            int a = j * n + i, b = a + n, c = b + 1, d = a + 1;  // clockwise from -Z
            triangles.insert(triangles.end(), {a, b, c, a, c, d});
        }
    engine::Mesh& mesh = engine::AssetStore::Create<engine::Mesh>("face");
    mesh.SetVertices(std::move(vertices));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::move(triangles));
    mesh.RecalculateNormals();
    mesh.AddBlendShapeFrame("puff", 100, std::move(puff));
    return mesh;
}

}  // namespace testing_support
