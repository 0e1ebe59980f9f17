/*
 * Lists the corners, texture coordinates and triangle indices of simple shapes centred on the
 * origin, then passes them to one shared helper that makes the mesh asset. Indices refer to
 * corners by position, so the order of both must change together. No mesh is kept between calls.
 */
#include "engine/gfx/primitives.h"

#include <cmath>
#include <vector>

#include "engine/core/asset.h"
#include "engine/gfx/mesh.h"

namespace engine {
namespace {
Mesh& Finish(const char* name, std::vector<Vector3> v, std::vector<Vector2> uv, std::vector<int> tris) {
    auto& mesh = AssetStore::Create<Mesh>();
    mesh.SetName(name);
    mesh.SetVertices(std::move(v));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::move(tris));
    // Normals and bounds derive from the geometry, so they come after it.
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    return mesh;
}
}  // namespace

Mesh& Primitives::Quad() {
    // Clockwise as seen from -Z: front faces wind clockwise from the camera.
    return Finish("Quad", {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},
                  {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 2, 1, 2, 3, 1});
}

Mesh& Primitives::Cube() {
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<int> t;
    // Each face: outward normal n, with axes u and w so that u x w = n seen from outside.
    const Vector3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    for (const Vector3& n : normals) {
        // Y is parallel to the top and bottom normals and would make the cross product zero, so
        // those faces use Z.
        Vector3 up = std::abs(n.y) > 0.5f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        Vector3 right = Vector3::Cross(up, n);
        int base = static_cast<int>(v.size());
        for (int i = 0; i < 4; ++i) {
            // Bit 0 of i picks the side along right, bit 1 along up: i = 1 gives uv (1, 0).
            float sx = (i & 1) ? 0.5f : -0.5f, sy = (i & 2) ? 0.5f : -0.5f;
            v.push_back(n * 0.5f + right * sx + up * sy);
            uv.push_back({sx + 0.5f, sy + 0.5f});
        }
        for (int idx : {0, 2, 1, 2, 3, 1}) t.push_back(base + idx);
    }
    return Finish("Cube", v, uv, t);
}

Mesh& Primitives::Sphere(int segments, int rings) {
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<int> t;
    const float pi = 3.14159265358979f;
    for (int r = 0; r <= rings; ++r) {
        float phi = pi * r / rings;  // 0 at the bottom
        // The extra last column repeats the first one's position with u = 1, so the texture closes
        // at the seam.
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * pi * s / segments;
            v.push_back({-0.5f * std::sin(phi) * std::cos(theta), -0.5f * std::cos(phi), 0.5f * std::sin(phi) * std::sin(theta)});
            uv.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // b is one ring above a: with 16 segments, r = 1 and s = 1 give 18 and 35.
            int a = r * (segments + 1) + s, b = a + segments + 1;
            for (int idx : {a, b, a + 1, a + 1, b, b + 1}) t.push_back(idx);
        }
    return Finish("Sphere", v, uv, t);
}

}  // namespace engine
