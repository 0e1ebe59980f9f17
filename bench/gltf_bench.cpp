// Importing a glTF model of 100,000 triangles (a grid: positions, normals, uv, 32-bit indices in a
// 2.6 MB buffer) from ImportAsync to a finished import, the main-thread build included. Real time:
// the parsing runs on a worker thread. The counter main_thread_ms is the frame that builds the
// scene objects.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/gltf_samples.h"
#include "engine/core/engine.h"
#include "engine/core/main_thread_queue.h"
#include "engine/gfx/mesh.h"
#include "engine/gltf/gltf_importer.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTriangles = 100'000;

void BM_GltfImport100kTriangles(benchmark::State& state) {
    const fs::path folder = testing_support::MakeTempFolder("gltf-bench");
    const fs::path model = testing_support::gltf_samples::WriteGridModel(folder, "grid", kTriangles);
    engine::Engine engine;
    double buildSeconds = 0;
    size_t triangles = 0;
    for (auto _ : state) {
        auto import = engine::GltfImporter::ImportAsync(model);
        const auto deadline = Clock::now() + std::chrono::minutes(1);
        while (!import->isDone() && Clock::now() < deadline) {
            if (engine::MainThreadQueue::pending() == 0) {
                std::this_thread::yield();
                continue;
            }
            auto start = Clock::now();
            engine.Step(1.0 / 60.0);
            buildSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        if (!import->ok()) {
            state.SkipWithError(("import failed: " + import->error()).c_str());
            break;
        }
        state.PauseTiming();
        for (const auto& asset : import->assets()) {
            if (auto* mesh = dynamic_cast<engine::Mesh*>(asset.get()))
                triangles = mesh->triangles().size() / 3;
            engine::Object::DestroyImmediate(asset.get());
        }
        engine::Object::DestroyImmediate(import->root().get());
        state.ResumeTiming();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    if (state.iterations() > 0)
        state.counters["main_thread_ms"] = buildSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTriangles);
    fs::remove_all(folder);
}
BENCHMARK(BM_GltfImport100kTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
