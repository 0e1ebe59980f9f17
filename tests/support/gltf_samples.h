#pragma once
// The project's own glTF sample content, written from code so that every byte of it is accounted
// for. The checked-in copy under assets/samples/models/ is this generator's output
// (tests/engine/gltf_samples_test.cpp keeps the two in step and rewrites the copy when run with
// OSTREL_WRITE_SAMPLES=1). The tests and the benchmark also write the variants they need.
//
// The cube sample (glTF coordinates, right-handed):
//   node 0 "Spinner": translation (1, 0, 0), rotation 90 degrees about +Y, child node 1
//   node 1 "Cube":    translation (0.25, 0.5, 0), the mesh: a unit cube, 24 vertices, 12 triangles
//   material "Checker": base colour texture cube.png (12 x 8, a 3 x 2 grid of 4 x 4 cells, one
//     colour per face), nearest filtering, clamped
//   animation "SpinBob" on "Cube": one turn about +Y and a bob of +0.5 in Y over 2 seconds
// Face f (in the order +X, -X, +Y, -Y, +Z, -Z) shows kFaceColors[f] from cell (f % 3, f / 3)
// counted from the image's top-left corner.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/archive/zip_archive.h"
#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/core/main_thread_queue.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "engine/gltf/gltf_importer.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace testing_support::gltf_samples {

using Json = nlohmann::ordered_json;

inline constexpr engine::Color32 kFaceColors[6] = {
    {220, 40, 40, 255},   // +X red
    {40, 200, 60, 255},   // -X green
    {40, 80, 220, 255},   // +Y blue
    {230, 210, 40, 255},  // -Y yellow
    {200, 40, 200, 255},  // +Z magenta
    {40, 200, 210, 255},  // -Z cyan
};
inline constexpr int kCubeVertices = 24;
inline constexpr int kCubeTriangles = 12;
inline constexpr float kSpinSeconds = 2.0f;

// A glTF document with one binary buffer, built accessor by accessor.
class GltfWriter {
public:
    Json doc = Json::object();
    std::vector<uint8_t> bin;

    GltfWriter() { doc["asset"] = {{"version", "2.0"}, {"generator", "ostrel sample generator"}}; }

    int AddView(const void* data, size_t bytes, int target = 0) {
        while (bin.size() % 4) bin.push_back(0);
        Json view = {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes}};
        if (target) view["target"] = target;
        const auto* p = static_cast<const uint8_t*>(data);
        bin.insert(bin.end(), p, p + bytes);
        return Push("bufferViews", std::move(view));
    }
    // Float accessor of `type` ("SCALAR", "VEC2", ...); positions want min and max.
    int AddFloats(const std::vector<float>& values, const char* type, int components, bool bounds = false,
                  int target = 34962) {
        int view = AddView(values.data(), values.size() * sizeof(float), target);
        Json accessor = {{"bufferView", view},
                         {"componentType", 5126},
                         {"count", values.size() / components},
                         {"type", type}};
        if (bounds) {
            std::vector<float> lo(components, INFINITY), hi(components, -INFINITY);
            for (size_t i = 0; i < values.size(); ++i) {
                lo[i % components] = std::min(lo[i % components], values[i]);
                hi[i % components] = std::max(hi[i % components], values[i]);
            }
            accessor["min"] = lo;
            accessor["max"] = hi;
        }
        return Push("accessors", std::move(accessor));
    }
    int AddIndices(const std::vector<uint32_t>& indices) {
        int view = AddView(indices.data(), indices.size() * sizeof(uint32_t), 34963);
        return Push(
            "accessors",
            {{"bufferView", view}, {"componentType", 5125}, {"count", indices.size()}, {"type", "SCALAR"}});
    }
    int AddUnsignedBytes(const std::vector<uint8_t>& values, const char* type, int components) {
        int view = AddView(values.data(), values.size(), 34962);
        return Push("accessors", {{"bufferView", view},
                                  {"componentType", 5121},
                                  {"count", values.size() / components},
                                  {"type", type}});
    }
    int Push(const char* array, Json value) {
        if (!doc.contains(array)) doc[array] = Json::array();
        doc[array].push_back(std::move(value));
        return static_cast<int>(doc[array].size()) - 1;
    }

    // The .gltf text naming the buffer file `binUri`.
    std::string GltfText(const std::string& binUri) const {
        Json out = doc;
        out["buffers"] = Json::array({{{"byteLength", bin.size()}, {"uri", binUri}}});
        return out.dump(2) + "\n";
    }
    // A .glb holding the document and the buffer.
    std::vector<uint8_t> Glb() const {
        Json out = doc;
        std::vector<uint8_t> payload = bin;
        while (payload.size() % 4) payload.push_back(0);
        out["buffers"] = Json::array({{{"byteLength", bin.size()}}});
        std::string json = out.dump();
        while (json.size() % 4) json.push_back(' ');
        std::vector<uint8_t> glb;
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) glb.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        u32(0x46546C67);
        u32(2);
        u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + payload.size()));
        u32(static_cast<uint32_t>(json.size()));
        u32(0x4E4F534A);
        glb.insert(glb.end(), json.begin(), json.end());
        u32(static_cast<uint32_t>(payload.size()));
        u32(0x004E4942);
        glb.insert(glb.end(), payload.begin(), payload.end());
        return glb;
    }
};

// cube.png: 12 x 8 pixels, cell (cx, cy) from the top-left holds the colour of face cy * 3 + cx.
inline std::vector<uint8_t> CubeTexturePng() {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(12, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) texture.SetPixel32(x, y, kFaceColors[(7 - y) / 4 * 3 + x / 4]);
    std::vector<uint8_t> png = engine::EncodeToPNG(texture);
    engine::Object::DestroyImmediate(&texture);
    return png;
}

// The cube document: geometry, material, nodes and clip. `imageUri` names the texture file; empty
// puts the PNG into the buffer (for a GLB).
inline GltfWriter CubeWriter(const std::string& imageUri, const std::vector<uint8_t>& png) {
    GltfWriter w;
    std::vector<float> positions, normals, uvs;
    std::vector<uint32_t> indices;
    for (int f = 0; f < 6; ++f) {
        int axis = f / 2;
        float sign = f % 2 == 0 ? 1.0f : -1.0f;
        float n[3] = {0, 0, 0}, a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
        n[axis] = sign;
        a[(axis + 1) % 3] =
            sign;  // Cross(a, b) == n: the corners below run counter-clockwise seen from outside
        b[(axis + 2) % 3] = 1;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const int cx = f % 3, cy = f / 3;
        for (const auto& c : corners) {
            for (int k = 0; k < 3; ++k)
                positions.push_back(0.5f * n[k] + 0.5f * c[0] * a[k] + 0.5f * c[1] * b[k]);
            normals.insert(normals.end(), {n[0], n[1], n[2]});
            // The middle half of the face's cell, v counted from the top as glTF does.
            uvs.push_back((cx + (c[0] < 0 ? 0.25f : 0.75f)) / 3.0f);
            uvs.push_back((cy + (c[1] < 0 ? 0.75f : 0.25f)) / 2.0f);
        }
        uint32_t base = static_cast<uint32_t>(f * 4);
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    int position = w.AddFloats(positions, "VEC3", 3, true);
    int normal = w.AddFloats(normals, "VEC3", 3);
    int uv = w.AddFloats(uvs, "VEC2", 2);
    int index = w.AddIndices(indices);

    Json image = {{"name", "cube"}};
    if (imageUri.empty()) {
        image["bufferView"] = w.AddView(png.data(), png.size());
        image["mimeType"] = "image/png";
    } else {
        image["uri"] = imageUri;
    }
    w.Push("images", std::move(image));
    w.Push("samplers", {{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", 33071}, {"wrapT", 33071}});
    w.Push("textures", {{"sampler", 0}, {"source", 0}});
    w.Push("materials", {{"name", "Checker"},
                         {"pbrMetallicRoughness",
                          {{"baseColorFactor", {1.0, 1.0, 1.0, 1.0}},
                           {"baseColorTexture", {{"index", 0}}},
                           {"metallicFactor", 0.0}}}});
    w.Push("meshes",
           {{"name", "CubeMesh"},
            {"primitives",
             Json::array({{{"attributes", {{"POSITION", position}, {"NORMAL", normal}, {"TEXCOORD_0", uv}}},
                           {"indices", index},
                           {"material", 0}}})}});
    const float h = std::sqrt(0.5f);
    w.Push("nodes", {{"name", "Spinner"},
                     {"translation", {1.0, 0.0, 0.0}},
                     {"rotation", {0.0, h, 0.0, h}},
                     {"children", {1}}});
    w.Push("nodes", {{"name", "Cube"}, {"translation", {0.25, 0.5, 0.0}}, {"mesh", 0}});
    w.doc["scene"] = 0;
    w.Push("scenes", {{"name", "Scene"}, {"nodes", {0}}});

    // One turn about +Y in quarter turns, and up and down again.
    std::vector<float> times, rotations, translations;
    for (int k = 0; k <= 4; ++k) {
        float t = kSpinSeconds * k / 4.0f, angle = 3.14159265f * 0.5f * k;
        times.push_back(t);
        rotations.insert(rotations.end(), {0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)});
        translations.insert(translations.end(), {0.25f, 0.5f + 0.25f * (k % 2) + 0.5f * (k == 2), 0.0f});
    }
    int input = w.AddFloats(times, "SCALAR", 1, true, 0);
    int rotationOut = w.AddFloats(rotations, "VEC4", 4, false, 0);
    int translationOut = w.AddFloats(translations, "VEC3", 3, false, 0);
    w.Push(
        "animations",
        {{"name", "SpinBob"},
         {"samplers",
          Json::array({{{"input", input}, {"output", rotationOut}, {"interpolation", "LINEAR"}},
                       {{"input", input}, {"output", translationOut}, {"interpolation", "LINEAR"}}})},
         {"channels", Json::array({{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}},
                                   {{"sampler", 1}, {"target", {{"node", 1}, {"path", "translation"}}}}})}});
    return w;
}

// A skinned strip for the importer's tests (not part of the checked-in samples), glTF coordinates:
//   node 0 "Rig" with children "Strip" (node 1: the mesh and skin 0) and "Bone0" (node 2), whose
//   child "Bone1" (node 3) sits at (0, 1, 0).
//   The strip: x in {-0.5, 0.5}, y in {0, 1, 2} (vertices 0..5, row by row, left first), weighted
//   to Bone0 at y = 0, half and half at y = 1, to Bone1 at y = 2. Morph target "Bulge" moves the top
//   row by +0.5 in x. Material "Glass": BLEND, base colour (0.2, 0.4, 0.6, 0.5), double-sided.
//   Animation "Bend": Bone1 turns 90 degrees about +Z and the Bulge weight goes 0 -> 1, in 1 second.
inline GltfWriter RigWriter() {
    GltfWriter w;
    std::vector<float> positions, weights;
    std::vector<uint8_t> joints;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            positions.insert(positions.end(), {col == 0 ? -0.5f : 0.5f, static_cast<float>(row), 0.0f});
            joints.insert(joints.end(), {0, 1, 0, 0});
            float toBone1 = row * 0.5f;
            weights.insert(weights.end(), {1 - toBone1, toBone1, 0, 0});
        }
    std::vector<uint32_t> indices = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    std::vector<float> bulge(18, 0.0f);
    bulge[4 * 3] = 0.5f;
    bulge[5 * 3] = 0.5f;
    int position = w.AddFloats(positions, "VEC3", 3, true);
    int joint = w.AddUnsignedBytes(joints, "VEC4", 4);
    int weight = w.AddFloats(weights, "VEC4", 4);
    int index = w.AddIndices(indices);
    int target = w.AddFloats(bulge, "VEC3", 3, true);
    const std::vector<float> ibms = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,
                                     1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    int inverseBind = w.AddFloats(ibms, "MAT4", 16, false, 0);
    w.Push("materials", {{"name", "Glass"},
                         {"pbrMetallicRoughness", {{"baseColorFactor", {0.2, 0.4, 0.6, 0.5}}}},
                         {"alphaMode", "BLEND"},
                         {"doubleSided", true}});
    w.Push(
        "meshes",
        {{"name", "StripMesh"},
         {"primitives",
          Json::array({{{"attributes", {{"POSITION", position}, {"JOINTS_0", joint}, {"WEIGHTS_0", weight}}},
                        {"indices", index},
                        {"material", 0},
                        {"targets", Json::array({{{"POSITION", target}}})}}})},
         {"weights", {0.0}},
         {"extras", {{"targetNames", {"Bulge"}}}}});
    w.Push("skins", {{"joints", {2, 3}}, {"inverseBindMatrices", inverseBind}, {"skeleton", 2}});
    w.Push("nodes", {{"name", "Rig"}, {"children", {1, 2}}});
    w.Push("nodes", {{"name", "Strip"}, {"mesh", 0}, {"skin", 0}});
    w.Push("nodes", {{"name", "Bone0"}, {"children", {3}}});
    w.Push("nodes", {{"name", "Bone1"}, {"translation", {0.0, 1.0, 0.0}}});
    w.doc["scene"] = 0;
    w.Push("scenes", {{"nodes", {0}}});
    const float h = std::sqrt(0.5f);
    int input = w.AddFloats({0.0f, 1.0f}, "SCALAR", 1, true, 0);
    int turn = w.AddFloats({0, 0, 0, 1, 0, 0, h, h}, "VEC4", 4, false, 0);
    int morph = w.AddFloats({0.0f, 1.0f}, "SCALAR", 1, false, 0);
    w.Push("animations",
           {{"name", "Bend"},
            {"samplers",
             Json::array({{{"input", input}, {"output", turn}}, {{"input", input}, {"output", morph}}})},
            {"channels", Json::array({{{"sampler", 0}, {"target", {{"node", 3}, {"path", "rotation"}}}},
                                      {{"sampler", 1}, {"target", {{"node", 1}, {"path", "weights"}}}}})}});
    return w;
}

// A flat grid of `triangles` triangles (one more when odd) in one primitive (positions, normals,
// uv, 32-bit indices), written as folder/name.gltf and folder/name.bin. Returns the .gltf path.
inline std::filesystem::path WriteGridModel(const std::filesystem::path& folder, const std::string& name,
                                            int triangles) {
    // cols x rows quads, as square as the count allows.
    const int quads = std::max(1, (triangles + 1) / 2);
    int cols = static_cast<int>(std::sqrt(static_cast<double>(quads)));
    while (quads % cols != 0) --cols;
    const int rows = quads / cols;
    std::vector<float> positions, normals, uvs;
    std::vector<uint32_t> indices;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            positions.insert(positions.end(),
                             {static_cast<float>(c) / cols, 0.0f, static_cast<float>(r) / rows});
            normals.insert(normals.end(), {0.0f, 1.0f, 0.0f});
            uvs.insert(uvs.end(), {static_cast<float>(c) / cols, static_cast<float>(r) / rows});
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            uint32_t i = static_cast<uint32_t>(r * (cols + 1) + c), j = i + static_cast<uint32_t>(cols + 1);
            indices.insert(indices.end(), {i, j, i + 1, i + 1, j, j + 1});
        }
    GltfWriter w;
    int position = w.AddFloats(positions, "VEC3", 3, true);
    int normal = w.AddFloats(normals, "VEC3", 3);
    int uv = w.AddFloats(uvs, "VEC2", 2);
    int index = w.AddIndices(indices);
    w.Push("materials",
           {{"name", "Grid"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.6, 0.7, 1.0}}}}});
    w.Push("meshes",
           {{"name", "Grid"},
            {"primitives",
             Json::array({{{"attributes", {{"POSITION", position}, {"NORMAL", normal}, {"TEXCOORD_0", uv}}},
                           {"indices", index},
                           {"material", 0}}})}});
    w.Push("nodes", {{"name", "Grid"}, {"mesh", 0}});
    w.doc["scene"] = 0;
    w.Push("scenes", {{"nodes", {0}}});
    std::filesystem::create_directories(folder);
    engine::files::WriteFileAtomic(folder / (name + ".bin"), w.bin);
    engine::files::WriteFileAtomic(folder / (name + ".gltf"), w.GltfText(name + ".bin"));
    return folder / (name + ".gltf");
}

// A box of `size` whose lowest point lies at minY, centred on x and z, with one clip per name (a
// small bob of the box node) and, when imageUri is not empty, a base colour texture linked there.
// No mesh at all when size is zero on every side (a node without a mesh).
inline GltfWriter BoxWriter(engine::Vector3 size, float minY, const std::vector<std::string>& clips,
                            const std::string& imageUri = "") {
    GltfWriter w;
    const bool empty = size.x == 0 && size.y == 0 && size.z == 0;
    if (!empty) {
        std::vector<float> positions, uvs;
        for (int i = 0; i < 8; ++i) {
            positions.insert(positions.end(), {(i & 1 ? 0.5f : -0.5f) * size.x, minY + (i & 2 ? size.y : 0.0f),
                                               (i & 4 ? 0.5f : -0.5f) * size.z});
            uvs.insert(uvs.end(), {i & 1 ? 1.0f : 0.0f, i & 2 ? 1.0f : 0.0f});
        }
        const std::vector<uint32_t> indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        int position = w.AddFloats(positions, "VEC3", 3, true);
        int uv = w.AddFloats(uvs, "VEC2", 2);
        int index = w.AddIndices(indices);
        Json material = {{"name", "Skin"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0.8, 0.5, 0.3, 1.0}}}}};
        if (!imageUri.empty()) {
            w.Push("images", {{"uri", imageUri}});
            w.Push("textures", {{"source", 0}});
            material["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
        }
        w.Push("materials", std::move(material));
        w.Push("meshes", {{"name", "Box"},
                          {"primitives", Json::array({{{"attributes", {{"POSITION", position}, {"TEXCOORD_0", uv}}},
                                                       {"indices", index},
                                                       {"material", 0}}})}});
        w.Push("nodes", {{"name", "Box"}, {"mesh", 0}});
    } else {
        w.AddFloats({0.0f}, "SCALAR", 1, true, 0);  // the buffer is never empty
        w.Push("nodes", {{"name", "Box"}});
    }
    w.doc["scene"] = 0;
    w.Push("scenes", {{"nodes", {0}}});
    for (size_t c = 0; c < clips.size(); ++c) {
        int input = w.AddFloats({0.0f, 1.0f}, "SCALAR", 1, true, 0);
        int output = w.AddFloats({0, 0, 0, 0, 0.01f * (c + 1), 0}, "VEC3", 3, false, 0);
        w.Push("animations",
               {{"name", clips[c]},
                {"samplers", Json::array({{{"input", input}, {"output", output}, {"interpolation", "LINEAR"}}})},
                {"channels", Json::array({{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}}})}});
    }
    return w;
}

// Writes folder/name.gltf linking name.bin (or binUri) and returns the .gltf path.
inline std::filesystem::path WriteBox(const std::filesystem::path& folder, const std::string& name,
                                      engine::Vector3 size, float minY, const std::vector<std::string>& clips = {},
                                      const std::string& imageUri = "", std::string binUri = "") {
    if (binUri.empty()) binUri = name + ".bin";
    GltfWriter w = BoxWriter(size, minY, clips, imageUri);
    std::filesystem::create_directories(folder);
    engine::files::WriteFileAtomic(folder / (name + ".bin"), w.bin);
    engine::files::WriteFileAtomic(folder / (name + ".gltf"), w.GltfText(binUri));
    return folder / (name + ".gltf");
}

// A PNG of width x height in two colours (halves), for the import's scaling.
inline std::vector<uint8_t> PlainPng(int width, int height) {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture.SetPixel(x, y, x < width / 2 ? engine::Color{0.8f, 0.5f, 0.3f, 1} : engine::Color{0.3f, 0.5f, 0.8f, 1});
    texture.Apply();
    std::vector<uint8_t> png = engine::EncodeToPNG(texture);
    engine::Object::DestroyImmediate(&texture);
    return png;
}

// The robot sample of the 3D-sticker import: robot.gltf linking robot.bin and textures/skin.png
// (2048 x 1024), clips "Idle" and "Wave", a 0.4 x 0.6 x 0.3 m box whose lowest point is y = -0.1.
inline bool WriteRobot(const std::filesystem::path& folder, std::string* error = nullptr) {
    std::error_code ec;
    std::filesystem::create_directories(folder / "textures", ec);
    GltfWriter w = BoxWriter({0.4f, 0.6f, 0.3f}, -0.1f, {"Idle", "Wave"}, "textures/skin.png");
    std::vector<uint8_t> png = PlainPng(2048, 1024);
    return !png.empty() && engine::files::WriteFileAtomic(folder / "robot.gltf", w.GltfText("robot.bin"), error) &&
           engine::files::WriteFileAtomic(folder / "robot.bin", w.bin, error) &&
           engine::files::WriteFileAtomic(folder / "textures/skin.png", png, error);
}

// Runs a frame whenever work waits in the main-thread queue, yielding in between, until the import
// is done (true) or a minute of real time has gone by (false). Frames run only to deliver work.
inline bool StepUntilDone(engine::Engine& engine, const engine::GltfImport& import) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!import.isDone() && std::chrono::steady_clock::now() < deadline) {
        if (engine::MainThreadQueue::pending() > 0)
            engine.Step(1.0 / 60.0);
        else
            std::this_thread::yield();
    }
    return import.isDone();
}

// Relative names of the files WriteSamples makes.
inline std::vector<std::string> SampleFileNames() {
    return {"cube/cube.gltf",
            "cube/cube.bin",
            "cube/cube.png",
            "cube_glb/cube.glb",
            "missing_buffer/missing_buffer.gltf",
            "missing_buffer/missing_buffer.png",
            "cube.zip",
            "cube_glb.zip",
            "missing_buffer.zip",
            "robot/robot.gltf",
            "robot/robot.bin",
            "robot/textures/skin.png"};
}

// Writes the samples under `folder`: the cube as .gltf + .bin + .png, as a .glb, a copy whose
// .gltf names a buffer that is not there, and a zip archive of each of the three folders. Needs
// a running engine (the texture is encoded through a Texture2D).
inline bool WriteSamples(const std::filesystem::path& folder, std::string* error = nullptr) {
    namespace fs = std::filesystem;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::error_code ec;
    for (const char* sub : {"cube", "cube_glb", "missing_buffer"}) fs::create_directories(folder / sub, ec);
    if (ec) return fail("cannot make " + folder.string() + ": " + ec.message());
    std::vector<uint8_t> png = CubeTexturePng();
    if (png.empty()) return fail("the texture did not encode");
    std::string why;
    GltfWriter cube = CubeWriter("cube.png", png);
    GltfWriter glb = CubeWriter("", png);
    GltfWriter missing = CubeWriter("missing_buffer.png", png);
    bool written =
        engine::files::WriteFileAtomic(folder / "cube/cube.gltf", cube.GltfText("cube.bin"), &why) &&
        engine::files::WriteFileAtomic(folder / "cube/cube.bin", cube.bin, &why) &&
        engine::files::WriteFileAtomic(folder / "cube/cube.png", png, &why) &&
        engine::files::WriteFileAtomic(folder / "cube_glb/cube.glb", glb.Glb(), &why) &&
        engine::files::WriteFileAtomic(folder / "missing_buffer/missing_buffer.gltf",
                                       missing.GltfText("missing_buffer.bin"), &why) &&
        engine::files::WriteFileAtomic(folder / "missing_buffer/missing_buffer.png", png, &why);
    if (!written) return fail(why);
    if (!WriteRobot(folder / "robot", &why)) return fail(why);
    for (const char* sub : {"cube", "cube_glb", "missing_buffer"}) {
        engine::ZipResult zip =
            engine::ZipArchive::PackFolder(folder / sub, folder / (std::string(sub) + ".zip"));
        if (!zip) return fail(zip.error);
    }
    return true;
}

}  // namespace testing_support::gltf_samples
