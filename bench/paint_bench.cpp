// One sphere dab of a small brush on a 512 x 512 layer of a 64 x 64 grid sheet (8,192 triangles),
// beside filling the whole layer once, the cost of a painter that visits every texel.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/paint/paint_fill.h"
#include "engine/paint/paint_sphere.h"
#include "engine/paint/paintable_texture.h"

namespace {

using namespace engine;

// Both callers construct their Engine first and then call this once, so each benchmark paints a
// sheet of its own. The vertices span a unit square centred on the origin, and UV runs from 0 to 1
// across it.
PaintableTexture& Sheet() {
    constexpr int n = 65;  // vertices per side
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float u = i / float(n - 1), v = j / float(n - 1);
            // The product term bends the sheet slightly: z is 0 along the edges u = 0 and v = 0
            // and rises to 0.05 at the corner where both are 1.
            vertices.push_back({u - 0.5f, v - 0.5f, 0.05f * u * v});
            uv.push_back({u, v});
        }
    std::vector<int> triangles;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            // Corners of one cell by row-major index: with n = 65, cell (0, 0) has a = 0, b = 65,
            // c = 66, d = 1. Both triangles share the diagonal a-c and wind the same way.
            int a = j * n + i, b = a + n, c = b + 1, d = a + 1;
            triangles.insert(triangles.end(), {a, b, c, a, c, d});
        }
    Mesh& mesh = AssetStore::Create<Mesh>("sheet");
    mesh.SetVertices(std::move(vertices));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::move(triangles));
    GameObject& go = GameObject::Create("sheet");
    go.AddComponent<MeshFilter>().sharedMesh = &mesh;
    go.AddComponent<MeshRenderer>().SetSharedMaterial(&AssetStore::Create<Material>("Unlit/Texture"));
    auto& layer = go.AddComponent<PaintableTexture>();
    layer.Activate();
    layer.surface();  // built once, before the timing
    return layer;
}

void BM_PaintSphereDab(benchmark::State& state) {
    Engine engine;
    PaintableTexture& layer = Sheet();
    auto& sphere = GameObject::Create("brush").AddComponent<PaintSphere>();
    sphere.target = &layer;
    sphere.radius = 0.02f;
    sphere.opacity = 0.1f;
    int next = 0;
    for (auto _ : state) {
        // Moves each dab one cell width (1/64) along x, from -0.5 to 0.484, then starts over, so
        // the timing averages over 64 places instead of one.
        const float t = (next++ % 64) / 64.0f;
        sphere.PaintAt({t - 0.5f, 0.1f, 0}, 1);
    }
}
BENCHMARK(BM_PaintSphereDab)->Unit(benchmark::kMicrosecond);

void BM_PaintFillLayer(benchmark::State& state) {
    Engine engine;
    PaintableTexture& layer = Sheet();
    auto& fill = GameObject::Create("fill").AddComponent<PaintFill>();
    fill.target = &layer;
    fill.opacity = 0.1f;
    // One iteration is one whole fill, at the same opacity as the sphere's dab.
    for (auto _ : state) fill.PaintAt({}, 1);
}
BENCHMARK(BM_PaintFillLayer)->Unit(benchmark::kMicrosecond);

}  // namespace
