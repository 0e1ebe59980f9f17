#pragma once
// The deformable head rigs under assets/heads/, written from code (tests/app/tools/head_rigs_test.cpp
// keeps the committed files and the deformation set made from them in step, and rewrites them when
// run with OSTREL_WRITE_SAMPLES=1).
//
// Both rigs hold one node "Head" whose children are the ten part meshes named as the deformation
// controller looks for them (glTF coordinates, the face looking along +Z, about 0.2 m across):
//   face        a 16 x 16 grid bulging forwards
//   eyes        a diamond (6 vertices) each
//   eyelashes   a 4-vertex strip above and below each eye
//   mouth       a 5 x 3 grid just behind the lips; teeth a 6 x 2 grid each
// "deform_base.glb" is a plain head. "deform_alien.glb" is the same mesh topology reshaped (a taller
// skull, a narrow chin, large eyes set wide, a small mouth), with a face blend shape "Smile" and a
// face variant "mesh_m_high_baseFace_001___override_Smile___bsweight_40".

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/gltf_samples.h"

namespace testing_support::head_rigs {

using gltf_samples::GltfWriter;
using gltf_samples::Json;

struct V3 {
    float x, y, z;
};
using Shape = std::function<V3(V3)>;

struct PartMesh {
    std::vector<V3> positions;
    std::vector<float> uv;  // two per vertex, kept when the mesh is reshaped
    std::vector<uint32_t> indices;
};

inline PartMesh Grid(int cols, int rows, float width, float height, V3 centre, float bulge) {
    PartMesh mesh;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            float u = i / float(cols - 1) - 0.5f, v = j / float(rows - 1) - 0.5f;
            float z = bulge * (1.0f - 2.0f * (u * u + v * v));
            mesh.positions.push_back({centre.x + u * width, centre.y + v * height, centre.z + z});
            mesh.uv.insert(mesh.uv.end(), {u + 0.5f, 0.5f - v});
        }
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < cols; ++i) {
            uint32_t a = j * cols + i, b = a + 1, c = a + cols, d = c + 1;  // counter-clockwise from +Z
            mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
        }
    return mesh;
}

inline PartMesh Diamond(V3 centre, float radius) {
    PartMesh mesh;
    const V3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& a : axes) {
        mesh.positions.push_back({centre.x + a.x * radius, centre.y + a.y * radius, centre.z + a.z * radius});
        mesh.uv.insert(mesh.uv.end(), {0.5f + 0.5f * a.x + 0.25f * a.z, 0.5f - 0.5f * a.y + 0.25f * a.z});
    }
    mesh.indices = {4, 0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 5, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3};
    return mesh;
}

inline PartMesh Reshaped(PartMesh mesh, const Shape& shape) {
    for (auto& p : mesh.positions) p = shape(p);
    return mesh;
}

struct Part {
    std::string name;
    PartMesh mesh;
    int material = 0;
    std::vector<std::pair<std::string, std::vector<V3>>> targets;  // morph targets: name, deltas
};

// The ten parts of a head, each through `shape` (identity for the base), eyes through `eyeShape`.
inline std::vector<Part> HeadParts(const Shape& shape, const Shape& eyeShape) {
    const float eyeX = 0.04f, eyeY = 0.025f, eyeZ = 0.055f;
    auto lash = [&](float x, float y) { return Grid(2, 2, 0.03f, 0.004f, {x, y, eyeZ + 0.005f}, 0.0f); };
    std::vector<Part> parts = {
        {"mesh_m_high_baseFace_001", Reshaped(Grid(16, 16, 0.2f, 0.24f, {0, 0, 0}, 0.05f), shape), 0, {}},
        {"mesh_l_high_cornea_001", Reshaped(Diamond({-eyeX, eyeY, eyeZ}, 0.012f), eyeShape), 1, {}},
        {"mesh_r_high_cornea_001", Reshaped(Diamond({eyeX, eyeY, eyeZ}, 0.012f), eyeShape), 1, {}},
        {"mesh_lu_low_eyeLash_001", Reshaped(lash(-eyeX, eyeY + 0.015f), eyeShape), 2, {}},
        {"mesh_ld_low_eyeLash_001", Reshaped(lash(-eyeX, eyeY - 0.015f), eyeShape), 2, {}},
        {"mesh_ru_low_eyeLash_001", Reshaped(lash(eyeX, eyeY + 0.015f), eyeShape), 2, {}},
        {"mesh_rd_low_eyeLash_001", Reshaped(lash(eyeX, eyeY - 0.015f), eyeShape), 2, {}},
        {"mesh_m_high_mouthTongue_001", Reshaped(Grid(5, 3, 0.05f, 0.02f, {0, -0.06f, 0.04f}, 0.0f), shape), 3, {}},
        {"mesh_m_high_topTeeth_001", Reshaped(Grid(6, 2, 0.04f, 0.006f, {0, -0.053f, 0.045f}, 0.0f), shape), 4, {}},
        {"mesh_m_high_bottomTeeth_001", Reshaped(Grid(6, 2, 0.04f, 0.006f, {0, -0.067f, 0.045f}, 0.0f), shape), 4, {}},
    };
    return parts;
}

// Mouth corners up: vertices near the mouth line rise with their distance from the middle.
inline std::vector<V3> SmileDeltas(const PartMesh& face, float amount) {
    std::vector<V3> deltas;
    for (const auto& p : face.positions) {
        float nearMouth = std::max(0.0f, 1.0f - std::abs(p.y + 0.06f) / 0.03f);
        float side = std::min(1.0f, std::abs(p.x) / 0.04f);
        deltas.push_back({0, amount * nearMouth * side, 0});
    }
    return deltas;
}

inline std::vector<uint8_t> RigGlb(const std::vector<Part>& parts) {
    GltfWriter w;
    const float colours[5][4] = {
        {0.85f, 0.62f, 0.5f, 1}, {0.1f, 0.2f, 0.35f, 1}, {0.05f, 0.05f, 0.05f, 1}, {0.6f, 0.15f, 0.2f, 1}, {0.95f, 0.95f, 0.9f, 1}};
    const char* materialNames[5] = {"Skin", "Eye", "Lash", "Mouth", "Teeth"};
    for (int m = 0; m < 5; ++m)
        w.Push("materials", {{"name", materialNames[m]},
                             {"pbrMetallicRoughness",
                              {{"baseColorFactor", {colours[m][0], colours[m][1], colours[m][2], colours[m][3]}},
                               {"metallicFactor", 0.0}}}});
    Json children = Json::array();
    for (const auto& part : parts) {
        std::vector<float> positions;
        for (const auto& p : part.mesh.positions) positions.insert(positions.end(), {p.x, p.y, p.z});
        Json primitive = {{"attributes",
                           {{"POSITION", w.AddFloats(positions, "VEC3", 3, true)},
                            {"TEXCOORD_0", w.AddFloats(part.mesh.uv, "VEC2", 2)}}},
                          {"indices", w.AddIndices(part.mesh.indices)},
                          {"material", part.material}};
        Json mesh = {{"name", part.name}};
        if (!part.targets.empty()) {
            Json targets = Json::array(), names = Json::array(), weights = Json::array();
            for (const auto& [name, deltas] : part.targets) {
                std::vector<float> values;
                for (const auto& d : deltas) values.insert(values.end(), {d.x, d.y, d.z});
                targets.push_back({{"POSITION", w.AddFloats(values, "VEC3", 3, true)}});
                names.push_back(name);
                weights.push_back(0.0);
            }
            primitive["targets"] = targets;
            mesh["weights"] = weights;
            mesh["extras"] = {{"targetNames", names}};
        }
        mesh["primitives"] = Json::array({primitive});
        int meshIndex = w.Push("meshes", std::move(mesh));
        children.push_back(w.Push("nodes", {{"name", part.name}, {"mesh", meshIndex}}));
    }
    for (auto& child : children) child = child.get<int>() + 1;  // the head node comes first
    Json nodes = Json::array({{{"name", "Head"}, {"children", children}}});
    for (const auto& node : w.doc["nodes"]) nodes.push_back(node);
    w.doc["nodes"] = nodes;
    w.doc["scene"] = 0;
    w.Push("scenes", {{"nodes", {0}}});
    return w.Glb();
}

inline V3 Same(V3 p) { return p; }

// The alien's head: the skull taller and wider above the eyes, the chin drawn in and forward.
inline V3 AlienHead(V3 p) {
    float up = std::max(0.0f, p.y);
    float down = std::max(0.0f, -p.y);
    float width = 1.0f + 2.5f * up - 3.5f * down;
    return {p.x * width, p.y + 0.8f * up * up + 0.25f * up, p.z + 0.3f * down};
}

// Eyes twice the size, set wider and a little higher.
inline V3 AlienEyes(V3 p) {
    float side = p.x < 0 ? -1.0f : 1.0f;
    V3 centre{side * 0.04f, 0.025f, 0.055f};
    return {side * 0.052f + (p.x - centre.x) * 2.0f, 0.032f + (p.y - centre.y) * 2.0f, 0.06f + (p.z - centre.z) * 2.0f};
}

inline std::vector<uint8_t> BaseRigGlb() { return RigGlb(HeadParts(Same, Same)); }

inline std::vector<uint8_t> AlienRigGlb() {
    std::vector<Part> parts = HeadParts(AlienHead, AlienEyes);
    Part& face = parts[0];
    face.targets.push_back({"Smile", SmileDeltas(face.mesh, 0.012f)});
    Part smiling{face.name + "___override_Smile___bsweight_40", face.mesh, 0, {}};
    const auto smile = SmileDeltas(face.mesh, 0.02f);
    for (size_t i = 0; i < smiling.mesh.positions.size(); ++i) smiling.mesh.positions[i].y += smile[i].y;
    parts.push_back(std::move(smiling));
    return RigGlb(parts);
}

}  // namespace testing_support::head_rigs
