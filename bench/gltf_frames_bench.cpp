// Frame times of a drawing frame loop while a model at the content caps imports: a 720 x 1280
// camera draws the scene each frame, frames run back to back from ImportAsync until the model is
// in. Counters: the median frame before the import, the frames while the workers parse and convert
// (how many, the longest, the median), the frame that builds the model and first draws it, and the
// median frame drawing it afterwards. The model is a grid of 990,000 triangles on 496,411 vertices (positions,
// normals, uv, indices), within maxMeshVertices and maxModelTriangles; OSTREL_BENCH_SMOKE=1 makes
// it 20,000 triangles.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/render_texture.h"
#include "engine/gltf/gltf_importer.h"
#include "support/gltf_samples.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

double TimedStep(engine::Engine& engine) {
    const auto start = Clock::now();
    engine.Step(1.0 / 60.0);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_FramesDuringImportAtTheCaps(benchmark::State& state) {
    const bool smoke = std::getenv("OSTREL_BENCH_SMOKE") != nullptr;
    const fs::path folder = fs::temp_directory_path() / ("ostrel-frames-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const fs::path model =
        testing_support::gltf_samples::WriteGridModel(folder, "grid", smoke ? 20'000 : 990'000);
    engine::Engine engine;
    engine::GameObject& eye = engine::GameObject::Create("eye");
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.targetTexture = &engine::AssetStore::Create<engine::RenderTexture>(720, 1280, 24);
    eye.transform().SetPosition({0.5f, 1.5f, 0.5f});
    eye.transform().LookAt({0.5f, 0.0f, 0.5f}, {0, 0, 1});

    std::vector<double> before, during, finishing, drawing;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) before.push_back(TimedStep(engine));
        auto import = engine::GltfImporter::ImportAsync(model);
        const auto deadline = Clock::now() + std::chrono::minutes(2);
        while (Clock::now() < deadline) {
            const double ms = TimedStep(engine);
            if (import->isDone()) {
                finishing.push_back(ms);
                break;
            }
            during.push_back(ms);
        }
        if (!import->ok()) {
            state.SkipWithError(("import failed: " + import->error()).c_str());
            break;
        }
        for (int i = 0; i < 3; ++i) drawing.push_back(TimedStep(engine));
        state.PauseTiming();
        engine::Object::DestroyImmediate(import->root().get());
        for (const auto& asset : import->assets()) engine::Object::DestroyImmediate(asset.get());
        engine.Step(1.0 / 60.0);
        state.ResumeTiming();
    }
    if (!during.empty() && !finishing.empty()) {
        state.counters["before_ms"] = Median(before);
        state.counters["importing_frames"] =
            static_cast<double>(during.size()) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        state.counters["importing_longest_ms"] = *std::max_element(during.begin(), during.end());
        state.counters["importing_median_ms"] = Median(during);
        state.counters["finishing_ms"] = Median(finishing);
        state.counters["drawing_ms"] = Median(drawing);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_FramesDuringImportAtTheCaps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
