// One nearest-hit raycast among 300 colliders, a third each boxes, spheres and mesh colliders
// (8 x 8 grids of 128 triangles, turned and unevenly scaled), spread over a 10 x 10 x 3 lattice.
// The rays run from above through the lattice at different angles, so some meet several colliders
// and some none.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/gfx/mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"

namespace {

using namespace engine;

// Makes a flat unit square in the xz plane, centred on the origin. It is built once and shared by
// the lattice's mesh colliders, whose own transforms give them their differing shapes and angles.
Mesh& Grid() {
    constexpr int n = 9;  // vertices per side
    std::vector<Vector3> vertices;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) vertices.push_back({i / float(n - 1) - 0.5f, 0, j / float(n - 1) - 0.5f});
    std::vector<int> triangles;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            // a and d lie on row j, b and c on the next row; with n = 9, cell (0, 0) gives 0, 9,
            // 10 and 1.
            int a = j * n + i, b = a + n, c = b + 1, d = a + 1;  // facing up
            triangles.insert(triangles.end(), {a, b, c, a, c, d});
        }
    Mesh& mesh = AssetStore::Create<Mesh>("grid");
    mesh.SetVertices(std::move(vertices));
    mesh.SetTriangles(std::move(triangles));
    return mesh;
}

// Places colliders 2 apart in x and z and 3 apart in height, so the lattice spans 18 x 6 x 18 from
// the origin.
void BuildLattice() {
    Mesh& grid = Grid();
    int index = 0;
    for (int level = 0; level < 3; ++level)
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 10; ++column, ++index) {
                GameObject& go = GameObject::Create("collider");
                go.transform().SetPosition({column * 2.0f, level * 3.0f, row * 2.0f});
                // Every fourth collider goes on layer 9, which the raycast's mask leaves out. As 4
                // and 3 share no factor, the three shapes are affected equally: index 3 is a box,
                // 7 a sphere, 11 a mesh, which makes 25 of each.
                go.layer = index % 4 == 3 ? 9 : 0;
                switch (index % 3) {
                    case 0:
                        go.AddComponent<BoxCollider>().size = {0.8f, 0.5f, 0.8f};
                        break;
                    case 1:
                        go.AddComponent<SphereCollider>().radius = 0.4f;
                        break;
                    default:
                        // The turn about y grows with the index, so neighbouring meshes differ:
                        // index 2 is turned by 14 degrees, index 5 by 35.
                        go.transform().SetRotation(Quaternion::Euler(10, index * 7.0f, 0));
                        go.transform().SetLocalScale({1.2f, 1, 0.8f});
                        go.AddComponent<MeshCollider>().sharedMesh = &grid;
                        break;
                }
            }
}

void BM_Raycast300Colliders(benchmark::State& state) {
    Engine engine;
    BuildLattice();
    std::vector<Ray> rays;
    // Rays start at height 12, above the top level at 6. Ray 0 starts at x = 0, z = -2 and is down
    // to height 0 at (3.6, 2.8); ray 31 starts at (18.6, 7.3) and gets there at (14.76, 15.82).
    for (int i = 0; i < 32; ++i)
        rays.emplace_back(Vector3{i * 0.6f, 12, -2.0f + i * 0.3f},
                          Vector3{0.3f - i * 0.02f, -1, 0.4f + i * 0.01f});
    // All bits but 9, so 225 of the 300 colliders can be hit.
    const int mask = ~(1 << 9);
    size_t next = 0;
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        // The limit of 100 cuts no ray short within the lattice: even ray 31, the most slanted,
        // needs only about 15 to come down to height 0.
        hits += Physics::Raycast(rays[next], hit, 100, mask) ? 1 : 0;
        benchmark::DoNotOptimize(hit.distance);
        next = (next + 1) % rays.size();
    }
    // The counter divides the hits by the iterations, giving the share of rays that met something;
    // a change in it means the timed work has changed too.
    state.counters["hit fraction"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Raycast300Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace
