// Peak memory and frame times of importing and drawing one heavy glTF model, for measuring the
// model caps (run it under /usr/bin/time -v too). The model is written at start: `meshes` meshes
// of `vertices` vertices each (an accessor without a buffer view, read as zeros, or a real grid
// with --grid), each with `targets` morph targets, drawn by `nodes` nodes in turn.
//
//   ostrel_model_peak --vertices 1900000 --meshes 1 --nodes 4 [--targets 0] [--grid] [--frames 10]
//                     [--no-camera]   (nothing drawn: the import alone)
//                     [--full]        (normals, tangents, two uv sets and colours too)
//                     [--caps MESH MODEL TRIANGLES] (other caps than engine::ContentLimits's)
//                     [--instances K] (K copies of the model, each with its own copy of every
//                                      renderer's mesh, as a mask placed on K faces holds)
//
// Prints the import's outcome, the longest frame while it ran, its frame count, and the peak
// resident size of the process (getrusage) after drawing `frames` frames of a 720 x 1280 camera.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/content_limits.h"
#include "engine/data/files.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/render_texture.h"
#include "engine/gltf/gltf_importer.h"
#include "nlohmann/json.hpp"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

struct Options {
    long long vertices = 1'900'000;
    int meshes = 1;
    int nodes = 1;
    int targets = 0;
    int frames = 10;
    bool grid = false;
    bool camera = true;
    bool full = false;  // every attribute the importer reads
    int instances = 1;
    engine::ContentLimits limits = engine::contentLimits();
};

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A grid of triangles over the unit square, so the rasterizer has real work.
std::vector<uint8_t> GridPositions(long long vertices) {
    const long long side = std::max(2LL, static_cast<long long>(std::sqrt(static_cast<double>(vertices))));
    std::vector<float> p;
    p.reserve(static_cast<size_t>(vertices) * 3);
    for (long long i = 0; i < vertices; ++i) {
        // Three vertices a triangle, strips of small triangles across the grid.
        const long long t = i / 3, corner = i % 3;
        const float x = static_cast<float>(t % side) / side, y = static_cast<float>(t / side % side) / side;
        const float d = 1.0f / side;
        p.insert(p.end(), {x + (corner == 1 ? d : 0), y + (corner == 2 ? d : 0), 0});
    }
    std::vector<uint8_t> bytes(p.size() * sizeof(float));
    std::copy_n(reinterpret_cast<const uint8_t*>(p.data()), bytes.size(), bytes.data());
    return bytes;
}

fs::path WriteModel(const fs::path& folder, const Options& o) {
    Json doc = {{"asset", {{"version", "2.0"}}}};
    doc["accessors"] = Json::array();
    Json position = {{"componentType", 5126}, {"count", o.vertices}, {"type", "VEC3"}};
    if (o.grid) {
        const std::vector<uint8_t> bin = GridPositions(o.vertices);
        engine::files::WriteFileAtomic(folder / "model.bin", bin);
        doc["buffers"] = Json::array({{{"byteLength", bin.size()}, {"uri", "model.bin"}}});
        doc["bufferViews"] = Json::array({{{"buffer", 0}, {"byteLength", bin.size()}}});
        position["bufferView"] = 0;
        position["min"] = {0, 0, 0};
        position["max"] = {1, 1, 0};
    }
    doc["accessors"].push_back(position);
    doc["meshes"] = Json::array();
    for (int m = 0; m < o.meshes; ++m) {
        Json primitive = {{"attributes", {{"POSITION", 0}}}};
        if (o.full) {
            const std::pair<const char*, const char*> extra[] = {
                {"NORMAL", "VEC3"}, {"TANGENT", "VEC4"}, {"TEXCOORD_0", "VEC2"}, {"TEXCOORD_1", "VEC2"},
                {"COLOR_0", "VEC4"}};
            for (const auto& [name, type] : extra) {
                doc["accessors"].push_back({{"componentType", 5126}, {"count", o.vertices}, {"type", type}});
                primitive["attributes"][name] = doc["accessors"].size() - 1;
            }
        }
        for (int t = 0; t < o.targets; ++t) primitive["targets"].push_back({{"POSITION", 0}});
        doc["meshes"].push_back({{"primitives", Json::array({primitive})}});
    }
    doc["nodes"] = Json::array();
    Json roots = Json::array();
    for (int n = 0; n < o.nodes; ++n) {
        doc["nodes"].push_back({{"mesh", n % o.meshes}, {"translation", {0, 0, 0}}});
        roots.push_back(n);
    }
    doc["scenes"] = Json::array({{{"nodes", roots}}});
    doc["scene"] = 0;
    const fs::path path = folder / "model.gltf";
    engine::files::WriteFileAtomic(path, std::string_view(doc.dump()));
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? std::atoll(argv[++i]) : 0LL; };
        if (a == "--vertices") o.vertices = next();
        else if (a == "--meshes") o.meshes = static_cast<int>(std::max(1LL, next()));
        else if (a == "--nodes") o.nodes = static_cast<int>(std::max(1LL, next()));
        else if (a == "--targets") o.targets = static_cast<int>(next());
        else if (a == "--frames") o.frames = static_cast<int>(next());
        else if (a == "--grid") o.grid = true;
        else if (a == "--no-camera") o.camera = false;
        else if (a == "--full") o.full = true;
        else if (a == "--instances") o.instances = static_cast<int>(std::max(1LL, next()));
        else if (a == "--caps") {  // mesh vertices, model vertices, model triangles
            o.limits.maxMeshVertices = next();
            o.limits.maxModelVertices = next();
            o.limits.maxModelTriangles = next();
        }
        else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    engine::Log::SetEcho(false);
    engine::SetContentLimits(o.limits);
    const fs::path folder = fs::temp_directory_path() / ("ostrel-model-peak-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path path = WriteModel(folder, o);

    engine::Engine engine;
    if (o.camera) {
        engine::GameObject& eye = engine::GameObject::Create("eye");
        engine::Camera& camera = eye.AddComponent<engine::Camera>();
        camera.targetTexture = &engine::AssetStore::Create<engine::RenderTexture>(720, 1280, 24);
        eye.transform().SetPosition({0.5f, 0.5f, -2.0f});
    }

    const auto start = Clock::now();
    auto import = engine::GltfImporter::ImportAsync(path);
    double longest = 0;
    int frames = 0;
    while (!import->isDone()) {
        const auto before = Clock::now();
        engine.Step(1.0 / 60.0);
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - before).count());
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double importSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (int k = 1; k < o.instances && import->ok(); ++k) {
        engine::GameObject& copy = engine::GameObject::Instantiate(*import->root());
        for (auto* filter : copy.GetComponentsInChildren<engine::MeshFilter>(true))
            if (filter->sharedMesh) filter->sharedMesh = &engine::AssetStore::Create<engine::Mesh>(*filter->sharedMesh);
        for (auto* skinned : copy.GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
            if (skinned->sharedMesh)
                skinned->sharedMesh = &engine::AssetStore::Create<engine::Mesh>(*skinned->sharedMesh);
    }
    double drawLongest = 0;
    for (int f = 0; f < o.frames; ++f) {
        const auto before = Clock::now();
        engine.Step(1.0 / 60.0);
        drawLongest = std::max(drawLongest, std::chrono::duration<double>(Clock::now() - before).count());
    }
    std::printf("model: %lld vertices x %d meshes, %d nodes, %d targets%s%s, %d instances\n", o.vertices,
                o.meshes, o.nodes, o.targets, o.grid ? ", grid" : ", zeros", o.full ? ", all attributes" : "",
                o.instances);
    std::printf("import: %s in %.2f s over %d frames, longest frame %.1f ms\n",
                import->ok() ? "ok" : ("failed: " + import->error()).c_str(), importSeconds, frames,
                longest * 1000);
    std::printf("drawing: longest of %d frames %.1f ms\n", o.frames, drawLongest * 1000);
    std::printf("peak resident: %.1f MB\n", static_cast<double>(PeakKilobytes()) / 1024.0);
    fs::remove_all(folder);
    return import->ok() ? 0 : 1;
}
