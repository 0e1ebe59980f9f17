// One 1280x720 frame of the software renderer: the camera picture on a textured full-screen quad
// plus four face-sized textured meshes of 400 vertices each (with a blend shape at half weight and
// alpha blending), beside a plain copy of the same number of bytes (its baseline: the pair
// BM_RenderFrame1280x720 / BM_FrameMemcpy).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/render_workers.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"
#include "support/face_grid_mesh.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280, kHeight = 720;

Texture2D& Pattern(int w, int h, int seed) {
    Texture2D& t = AssetStore::Create<Texture2D>(w, h);
    auto raw = t.GetRawTextureData();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = raw.data() + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = static_cast<uint8_t>(x * 7 + seed), p[1] = static_cast<uint8_t>(y * 5),
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = 220;
        }
    return t;
}

// The camera of the scene.
Camera& BuildScene() {
    GameObject& cameraObject = GameObject::Create("camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.targetTexture = &AssetStore::Create<RenderTexture>(kWidth, kHeight);

    // The camera picture fills the view at z = 10.
    float h = 2 * 10 * std::tan(30.0f * 3.14159265f / 180), w = h * kWidth / kHeight;
    Mesh& quad = AssetStore::Create<Mesh>("picture");
    quad.SetVertices({{-w / 2, -h / 2, 0}, {-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {w / 2, -h / 2, 0}});
    quad.SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    quad.SetTriangles({0, 1, 2, 0, 2, 3});
    Material& picture = AssetStore::Create<Material>("Unlit/Texture");
    picture.SetMainTexture(&Pattern(kWidth, kHeight, 0));
    GameObject& background = GameObject::Create("picture");
    background.AddComponent<MeshFilter>().sharedMesh = &quad;
    background.AddComponent<MeshRenderer>().SetSharedMaterial(&picture);
    background.transform().SetPosition({0, 0, 10});

    Mesh& face = testing_support::FaceGridMesh(20, 2.2f);
    Material& mask = AssetStore::Create<Material>("Unlit/Transparent");
    mask.SetMainTexture(&Pattern(256, 256, 40));
    const Vector3 places[] = {{-3.5f, 1.2f, 8}, {3.5f, 1.2f, 8}, {-3.5f, -1.5f, 8}, {3.5f, -1.5f, 8}};
    for (const Vector3& at : places) {
        GameObject& go = GameObject::Create("mask");
        auto& skinned = go.AddComponent<SkinnedMeshRenderer>();
        skinned.sharedMesh = &face;
        skinned.SetSharedMaterial(&mask);
        skinned.SetBlendShapeWeight(0, 50);
        go.transform().SetPosition(at);
    }
    return camera;
}

// On the render workers (the machine's threads); the frame's wall-clock time is what counts.
void BM_RenderFrame1280x720(benchmark::State& state) {
    Engine engine;
    Camera& camera = BuildScene();
    camera.Render();
    for (auto _ : state) {
        camera.Render();
        benchmark::DoNotOptimize(camera.targetTexture->nativeHandle());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_RenderFrame1280x720)->Unit(benchmark::kMillisecond);

// The same frame on the calling thread alone.
void BM_RenderFrame1280x720OneThread(benchmark::State& state) {
    WorkerPool* workers = RenderWorkers();
    SetRenderWorkers(nullptr);
    BM_RenderFrame1280x720(state);
    SetRenderWorkers(workers);
}
BENCHMARK(BM_RenderFrame1280x720OneThread)->Unit(benchmark::kMillisecond);

}  // namespace
