/*
 * Turns glTF meshes into MeshData, one for each pair of mesh and skin. CheckModelSize adds up
 * declared counts and has to pass before ConvertMesh takes memory for vertices. ConvertMesh then
 * reads the primitives in turn, converts their values to engine conventions and appends them, so
 * that vertices share one set of arrays while triangles stay apart as sub-meshes. Failures are
 * recorded in the context and returned as false; the mesh being built is local, so a failed one
 * never reaches the output.
 */
#include <algorithm>
#include <climits>

#include "engine/data/content_limits.h"
#include "engine/gltf/gltf_convention.h"
#include "engine/gltf/gltf_convert.h"

namespace engine::gltf {
namespace {

// Triangle lists in glTF winding from the primitive's indices and mode; false for a mode that
// has no triangles.
bool Triangulate(int mode, const std::vector<uint32_t>& indices, std::vector<int>& triangles) {
    triangles.clear();
    auto at = [&](size_t i) { return static_cast<int>(indices[i]); };
    const size_t n = indices.size();
    switch (mode) {
        // A mode of -1 is read as a triangle list, the glTF default for a primitive that states no
        // mode.
        case -1:
        case TINYGLTF_MODE_TRIANGLES:
            // Leftover indices that do not fill a triangle are dropped: 7 indices give 2
            // triangles.
            for (size_t i = 0; i + 2 < n; i += 3)
                triangles.insert(triangles.end(), {at(i), at(i + 1), at(i + 2)});
            return true;
        case TINYGLTF_MODE_TRIANGLE_STRIP:
            // Each index after the second closes a triangle with the two before it. Orientation
            // alternates along a strip, so odd triangles swap their last two corners: 0, 1, 2, 3
            // gives (0, 1, 2) and (1, 3, 2).
            for (size_t i = 0; i + 2 < n; ++i) {
                if (i % 2 == 0)
                    triangles.insert(triangles.end(), {at(i), at(i + 1), at(i + 2)});
                else
                    triangles.insert(triangles.end(), {at(i), at(i + 2), at(i + 1)});
            }
            return true;
        case TINYGLTF_MODE_TRIANGLE_FAN:
            // All triangles share the first index, written last: 0, 1, 2, 3 gives (1, 2, 0) and
            // (2, 3, 0).
            for (size_t i = 1; i + 1 < n; ++i) triangles.insert(triangles.end(), {at(i), at(i + 1), at(0)});
            return true;
        default:
            return false;
    }
}

// Area-weighted vertex normals of a range of vertices, from triangles in engine winding.
void ComputeNormals(const std::vector<Vector3>& vertices, const std::vector<int>& triangles, size_t first,
                    std::vector<Vector3>& normals) {
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3& a = vertices[static_cast<size_t>(triangles[t])];
        const Vector3& b = vertices[static_cast<size_t>(triangles[t + 1])];
        const Vector3& c = vertices[static_cast<size_t>(triangles[t + 2])];
        // The cross product's length is twice the triangle's area, so larger triangles weigh more
        // in the sum. It needs positions already mirrored and winding already swapped: a glTF
        // triangle (0,0,0), (1,0,0), (0,1,0) arrives as (0,0,0), (0,1,0), (-1,0,0) and still
        // yields +z. The normals of the range must be zero on entry, since this adds to them.
        Vector3 n = Vector3::Cross(b - a, c - a);
        for (size_t k = 0; k < 3; ++k) normals[static_cast<size_t>(triangles[t + k])] += n;
    }
    // Starts at `first` so that normals of earlier primitives, perhaps taken from the file, are
    // left alone.
    for (size_t v = first; v < normals.size(); ++v) normals[v] = normals[v].normalized();
}

// One vertex attribute as read: `values` is flat, with `components` floats per vertex. `present`
// stays false when the primitive does not have the attribute, which is not an error.
struct Attribute {
    std::vector<float> values;
    int components = 0;
    bool present = false;
};

}  // namespace

std::vector<std::string> TargetNames(const ConvertContext& context, int mesh, size_t count) {
    std::vector<std::string> names;
    const auto& doc = context.document;
    auto meshes = doc.find("meshes");
    // The cast turns a negative mesh index into a huge number, so this one comparison rejects it
    // too.
    if (meshes != doc.end() && meshes->is_array() && static_cast<size_t>(mesh) < meshes->size()) {
        const auto& m = (*meshes)[static_cast<size_t>(mesh)];
        auto extras = m.is_object() ? m.find("extras") : m.end();
        if (m.is_object() && extras != m.end() && extras->is_object()) {
            auto list = extras->find("targetNames");
            if (list != extras->end() && list->is_array() && list->size() == count &&
                std::all_of(list->begin(), list->end(), [](const auto& v) { return v.is_string(); })) {
                for (const auto& v : *list) names.push_back(v.template get<std::string>());
            }
        }
    }
    // The names are taken all or not at all: a list of the wrong length, or one holding a
    // non-string, leaves `names` empty, and every target gets a numbered name. Two targets then
    // become "Target0" and "Target1".
    if (names.size() != count) {
        names.clear();
        for (size_t i = 0; i < count; ++i) names.push_back("Target" + std::to_string(i));
    }
    return names;
}

namespace {

// Has to accept the same primitives as the two skips in ConvertMesh, or the size check would count
// a different model from the one that is built.
bool Drawn(const tinygltf::Primitive& p) {
    return (p.mode == -1 || p.mode == TINYGLTF_MODE_TRIANGLES || p.mode == TINYGLTF_MODE_TRIANGLE_STRIP ||
            p.mode == TINYGLTF_MODE_TRIANGLE_FAN) &&
           p.attributes.count("POSITION") > 0;
}

// An accessor's declared count for the caps: 0 for a bad index (refused when read), and at most
// 2^40 (counts past it wrapped to negative on the way in).
long long Declared(const AccessorReader& reader, int accessor) {
    constexpr long long kHuge = 1LL << 40;
    const long long count = reader.Count(accessor);
    // The reader's -1 marks a bad index and must be tested before the other negative values, which
    // stand for wrapped counts and are raised to the maximum so that they run into the caps.
    return count == -1 ? 0 : (count < 0 || count > kHuge) ? kHuge : count;
}

}  // namespace

bool CheckModelSize(ConvertContext& context) {
    const tinygltf::Model& model = context.model;
    const ContentLimits limits = contentLimits();
    // Totals for one glTF mesh, worked out at the first node that draws it and reused for later
    // nodes.
    struct Held {
        long long vertices = -1;  // with its blend shapes' copies; -1 before it is first drawn
        long long triangles = 0;
    };
    std::vector<Held> held(model.meshes.size());
    long long vertices = 0, triangles = 0;
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const int m = model.nodes[n].mesh;
        if (m < 0 || static_cast<size_t>(m) >= model.meshes.size()) continue;  // ConvertMesh refuses it
        Held& mesh = held[static_cast<size_t>(m)];
        if (mesh.vertices < 0) {
            long long own = 0;
            size_t targets = 0;
            mesh.triangles = 0;
            for (const auto& p : model.meshes[static_cast<size_t>(m)].primitives) {
                // Taken before the Drawn test because ConvertMesh also sizes its blend shapes by
                // the largest target count over all primitives, including those it leaves out.
                targets = std::max(targets, p.targets.size());
                if (!Drawn(p)) continue;
                const long long count = Declared(context.reader, p.attributes.at("POSITION"));
                own += count;
                // Tested after every addition, so the sum stops growing as soon as it passes the
                // cap.
                if (own > limits.maxMeshVertices)
                    return context.Fail("mesh " + std::to_string(m) + ": more than " +
                                        std::to_string(limits.maxMeshVertices) + " vertices in one mesh");
                // Without an index accessor the vertices are used in order, so their count is the
                // index count.
                const long long indices = p.indices >= 0 ? Declared(context.reader, p.indices) : count;
                const bool list = p.mode == -1 || p.mode == TINYGLTF_MODE_TRIANGLES;
                // A list of 7 indices holds 2 triangles, while a strip or fan of 5 holds 3. The
                // max keeps strips and fans of fewer than 2 indices from counting below zero.
                mesh.triangles += list ? indices / 3 : std::max(indices - 2, 0LL);
                if (mesh.triangles > limits.maxModelTriangles) break;  // refused below, before any overflow
            }
            // 100 vertices with 2 blend shapes count as 300.
            mesh.vertices = own * (1 + static_cast<long long>(targets));
        }
        // Added for every node: a mesh counted as 300 and drawn by 4 nodes adds 1200, even though
        // ConvertMesh may make a single MeshData for all four.
        vertices += mesh.vertices;
        triangles += mesh.triangles;
        const std::string node = "node " + std::to_string(n) + ": the model has more than ";
        if (vertices > limits.maxModelVertices)
            return context.Fail(node + std::to_string(limits.maxModelVertices) +
                                " vertices (each blend shape counted as a copy, each mesh once for every "
                                "node that draws it)");
        if (triangles > limits.maxModelTriangles)
            return context.Fail(node + std::to_string(limits.maxModelTriangles) +
                                " triangles (each mesh counted once for every node that draws it)");
    }
    return true;
}

// Expects `skinIndex` to be -1 or a valid skin, and sets `index` only on success. A failure may
// leave warnings behind but adds no mesh.
bool ConvertMesh(ConvertContext& context, int meshIndex, int skinIndex, int& index) {
    // The skin belongs in the key because bone weights and bind poses are stored in the mesh: the
    // same glTF mesh drawn with two skins needs two MeshData.
    auto key = std::make_pair(meshIndex, skinIndex);
    if (auto it = context.meshes.find(key); it != context.meshes.end()) {
        index = it->second;
        return true;
    }
    const tinygltf::Model& model = context.model;
    if (meshIndex < 0 || static_cast<size_t>(meshIndex) >= model.meshes.size())
        return context.Fail("mesh " + std::to_string(meshIndex) + " does not exist");
    const tinygltf::Mesh& source = model.meshes[static_cast<size_t>(meshIndex)];
    const tinygltf::Skin* skin =
        skinIndex >= 0 ? &model.skins[static_cast<size_t>(skinIndex)] : nullptr;  // checked by the caller

    MeshData mesh;
    mesh.name = source.name.empty() ? "Mesh" + std::to_string(meshIndex) : source.name;

    size_t targetCount = 0;
    for (const auto& p : source.primitives) targetCount = std::max(targetCount, p.targets.size());
    const std::vector<std::string> names = TargetNames(context, meshIndex, targetCount);
    // An optional array must cover all vertices of the mesh or be empty. These flags are therefore
    // gathered over all primitives first, so that an early primitive without an attribute can be
    // padded when a later one has it.
    bool anyTangents = false, anyUv0 = false, anyUv1 = false, anyColors = false;
    bool anyTargetNormals = false, anyTargetTangents = false;
    for (const auto& p : source.primitives) {
        anyTangents |= p.attributes.count("TANGENT") > 0;
        anyUv0 |= p.attributes.count("TEXCOORD_0") > 0;
        anyUv1 |= p.attributes.count("TEXCOORD_1") > 0;
        anyColors |= p.attributes.count("COLOR_0") > 0;
        for (const auto& t : p.targets) {
            anyTargetNormals |= t.count("NORMAL") > 0;
            anyTargetTangents |= t.count("TANGENT") > 0;
        }
    }
    mesh.blendShapes.resize(targetCount);
    for (size_t t = 0; t < targetCount; ++t) mesh.blendShapes[t].name = names[t];
    const bool skinned = skin != nullptr;
    const ContentLimits limits = contentLimits();

    for (size_t p = 0; p < source.primitives.size(); ++p) {
        const tinygltf::Primitive& prim = source.primitives[p];
        const std::string where = "mesh " + std::to_string(meshIndex) + " primitive " + std::to_string(p);
        if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES &&
            prim.mode != TINYGLTF_MODE_TRIANGLE_STRIP && prim.mode != TINYGLTF_MODE_TRIANGLE_FAN) {
            context.warnings.push_back(where + " draws points or lines and was left out");
            continue;
        }
        auto positionIt = prim.attributes.find("POSITION");
        if (positionIt == prim.attributes.end()) {
            context.warnings.push_back(where + " has no POSITION and was left out");
            continue;
        }
        // Sizes are checked on the declared count, before any vertex memory is taken (the model's
        // total was checked before any mesh was made, CheckModelSize).
        const long long declared = context.reader.Count(positionIt->second);
        // The cap applies to the whole mesh, so vertices of earlier primitives are included. A
        // negative count adds nothing here and is left to ReadFloats below.
        const long long meshVertices = static_cast<long long>(mesh.vertices.size()) + std::max(declared, 0LL);
        if (meshVertices > limits.maxMeshVertices)
            return context.Fail(where + ": more than " + std::to_string(limits.maxMeshVertices) +
                                " vertices in one mesh");
        int components = 0;
        std::vector<float> positions;
        if (!context.reader.ReadFloats(positionIt->second, positions, components, 3, where + " POSITION"))
            return context.FailRead(where + ": bad POSITION");
        const size_t count = positions.size() / 3;
        const size_t first = mesh.vertices.size();
        // Engine triangles store vertex indices as int, so the running total must stay well within
        // its range.
        if (first + count > static_cast<size_t>(INT_MAX / 2))
            return context.Fail(where + ": too many vertices");

        // Reads one optional attribute of this primitive. Absence succeeds with `present` left
        // false; an unexpected component count, or an entry count that differs from the positions,
        // fails the import. The loops below index `values` by vertex without further checks and
        // depend on that. `altWant` differs from `want` just for COLOR_0, which may be RGB or
        // RGBA.
        auto read = [&](const std::map<std::string, int>& attributes, const std::string& name, int want,
                        int altWant, Attribute& out) {
            auto it = attributes.find(name);
            if (it == attributes.end()) return true;
            int got = 0;
            if (!context.reader.ReadFloats(it->second, out.values, got, 0, where + " " + name))
                return context.FailRead(where + ": bad " + name);
            // Must come before the division below, which it keeps from dividing by zero.
            if (got != want && got != altWant)
                return context.Fail(where + ": " + name + " has " + std::to_string(got) + " components");
            if (out.values.size() / static_cast<size_t>(got) != count)
                return context.Fail(where + ": " + name + " has " +
                                    std::to_string(out.values.size() / static_cast<size_t>(got)) +
                                    " entries for " + std::to_string(count) + " vertices");
            out.components = got;
            out.present = true;
            return true;
        };
        Attribute normal, tangent, uv0, uv1, color, weights;
        if (!read(prim.attributes, "NORMAL", 3, 3, normal) ||
            !read(prim.attributes, "TANGENT", 4, 4, tangent) ||
            !read(prim.attributes, "TEXCOORD_0", 2, 2, uv0) ||
            !read(prim.attributes, "TEXCOORD_1", 2, 2, uv1) || !read(prim.attributes, "COLOR_0", 4, 3, color))
            return false;

        for (size_t v = 0; v < count; ++v)
            mesh.vertices.push_back(
                ToEngineVector({positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]}));
        // Normals are always filled: from the file, or computed below once the triangles are known.
        for (size_t v = 0; v < count; ++v)
            mesh.normals.push_back(normal.present
                                       ? ToEngineVector({normal.values[v * 3], normal.values[v * 3 + 1],
                                                         normal.values[v * 3 + 2]})
                                       : Vector3());
        // Padding keeps the arrays parallel. If a first primitive has 10 vertices and no tangents,
        // it adds 10 zero tangents, so the second primitive's start at index 10, beside its
        // vertices.
        if (anyTangents)
            for (size_t v = 0; v < count; ++v)
                mesh.tangents.push_back(
                    tangent.present ? ToEngineTangent({tangent.values[v * 4], tangent.values[v * 4 + 1],
                                                       tangent.values[v * 4 + 2], tangent.values[v * 4 + 3]})
                                    : Vector4());
        if (anyUv0)
            for (size_t v = 0; v < count; ++v)
                mesh.uv0.push_back(uv0.present ? ToEngineUV({uv0.values[v * 2], uv0.values[v * 2 + 1]})
                                               : Vector2());
        if (anyUv1)
            for (size_t v = 0; v < count; ++v)
                mesh.uv1.push_back(uv1.present ? ToEngineUV({uv1.values[v * 2], uv1.values[v * 2 + 1]})
                                               : Vector2());
        if (anyColors)
            for (size_t v = 0; v < count; ++v) {
                if (!color.present) {
                    // White is neutral, since glTF multiplies vertex colours into the base colour.
                    mesh.colors.push_back(Color::white);
                    continue;
                }
                const size_t c = static_cast<size_t>(color.components);
                const float* e = &color.values[v * c];
                // A colour of three components becomes opaque.
                mesh.colors.push_back(Color(e[0], e[1], e[2], c == 4 ? e[3] : 1.0f));
            }

        if (skinned) {
            auto jointsIt = prim.attributes.find("JOINTS_0");
            if (!read(prim.attributes, "WEIGHTS_0", 4, 4, weights)) return false;
            std::vector<uint32_t> joints;
            // Joints are of no use without weights, so they are read only when both are there.
            // Otherwise `joints` stays empty and each vertex gets a default BoneWeight, which
            // keeps that array as long as the vertices.
            if (jointsIt != prim.attributes.end() && weights.present) {
                int got = 0;
                if (!context.reader.ReadUInts(jointsIt->second, joints, got, 4, where + " JOINTS_0"))
                    return context.FailRead(where + ": bad JOINTS_0");
                if (joints.size() / 4 != count)
                    return context.Fail(where + ": JOINTS_0 does not match the vertices");
            }
            for (size_t v = 0; v < count; ++v) {
                BoneWeight bw;
                if (!joints.empty()) {
                    float w[4], sum = 0;
                    int b[4];
                    for (int k = 0; k < 4; ++k) {
                        w[k] = std::max(weights.values[v * 4 + static_cast<size_t>(k)], 0.0f);
                        uint32_t joint = joints[v * 4 + static_cast<size_t>(k)];
                        // A joint outside the skin is an error only if it has influence. With a
                        // weight of zero it is replaced by bone 0, so the stored index is valid
                        // whenever the skin has joints.
                        if (w[k] > 0 && joint >= skin->joints.size())
                            return context.Fail(where + ": joint " + std::to_string(joint) +
                                                " is not in the skin");
                        b[k] = joint < skin->joints.size() ? static_cast<int>(joint) : 0;
                        sum += w[k];
                    }
                    // Scales the weights to add up to 1: 0.5, 0.25, 0, 0 has the sum 0.75 and
                    // becomes about 0.667, 0.333, 0, 0. Four zero weights are kept as they are,
                    // avoiding a division by zero.
                    if (sum > 0)
                        for (float& x : w) x /= sum;
                    bw = {w[0], w[1], w[2], w[3], b[0], b[1], b[2], b[3]};
                }
                mesh.boneWeights.push_back(bw);
            }
        }

        // Triangles.
        std::vector<uint32_t> indices;
        if (prim.indices >= 0) {
            int got = 0;
            if (!context.reader.ReadUInts(prim.indices, indices, got, 1, where + " indices"))
                return context.FailRead(where + ": bad indices");
        } else {
            indices.resize(count);
            for (size_t i = 0; i < count; ++i) indices[i] = static_cast<uint32_t>(i);
        }
        // Checked while indices are still relative to this primitive. Once shifted by `first`, a
        // bad index could land on another primitive's vertex or past the end of the array that
        // ComputeNormals reads.
        for (uint32_t i : indices)
            if (i >= count)
                return context.Fail(where + ": index " + std::to_string(i) + " is past its " +
                                    std::to_string(count) + " vertices");
        std::vector<int> triangles;
        // The result can be ignored because modes without triangles were skipped at the top of the
        // loop.
        Triangulate(prim.mode, indices, triangles);
        ToEngineWinding(triangles);
        // Moves the indices from the primitive to the whole mesh. With `first` at 100, the
        // triangle (0, 1, 2) is (0, 2, 1) after the winding swap and (100, 102, 101) here.
        for (int& i : triangles) i += static_cast<int>(first);
        // Runs after the winding swap and the shift, as it looks up mesh-wide vertices and takes
        // the normal's direction from the engine's corner order.
        if (!normal.present) ComputeNormals(mesh.vertices, triangles, first, mesh.normals);
        mesh.subMeshes.push_back(std::move(triangles));
        // Only the upper bound is tested; a negative index, for a primitive without a material, is
        // passed on unchanged.
        if (prim.material >= static_cast<int>(model.materials.size()))
            return context.Fail(where + ": material " + std::to_string(prim.material) + " does not exist");
        // Stays parallel to subMeshes. Skipped primitives add to neither, so a sub-mesh number can
        // be lower than its primitive's number in the file.
        mesh.materials.push_back(prim.material);

        // Morph targets: deltas for this primitive's range, zero elsewhere.
        for (size_t t = 0; t < targetCount; ++t) {
            BlendShapeData& shape = mesh.blendShapes[t];
            // Every shape grows with every primitive, even one that lacks this target, so the
            // writes at `first + v` below are always in range.
            shape.deltaVertices.resize(first + count);
            if (anyTargetNormals) shape.deltaNormals.resize(first + count);
            if (anyTargetTangents) shape.deltaTangents.resize(first + count);
            if (t >= prim.targets.size()) continue;
            Attribute dp, dn, dt;
            if (!read(prim.targets[t], "POSITION", 3, 3, dp) || !read(prim.targets[t], "NORMAL", 3, 3, dn) ||
                !read(prim.targets[t], "TANGENT", 3, 3, dt))
                return false;
            for (size_t v = 0; v < count; ++v) {
                // Deltas are differences between positions, and the mirror is linear, so they
                // convert just as positions do.
                if (dp.present)
                    shape.deltaVertices[first + v] =
                        ToEngineVector({dp.values[v * 3], dp.values[v * 3 + 1], dp.values[v * 3 + 2]});
                if (dn.present)
                    shape.deltaNormals[first + v] =
                        ToEngineVector({dn.values[v * 3], dn.values[v * 3 + 1], dn.values[v * 3 + 2]});
                if (dt.present) {
                    // glTF gives tangent deltas three components, as the handedness in w does not
                    // morph. A w of 0 leaves it unchanged when the delta is added.
                    Vector4 d =
                        ToEngineTangent({dt.values[v * 3], dt.values[v * 3 + 1], dt.values[v * 3 + 2], 0});
                    shape.deltaTangents[first + v] = d;
                }
            }
        }
    }
    // Shapes sized to the final vertex count (primitives after the last with targets add zeros).
    for (auto& shape : mesh.blendShapes) {
        shape.deltaVertices.resize(mesh.vertices.size());
        if (anyTargetNormals) shape.deltaNormals.resize(mesh.vertices.size());
        if (anyTargetTangents) shape.deltaTangents.resize(mesh.vertices.size());
    }
    // Copied as the file lists them; their number is not compared with the number of blend shapes
    // here.
    for (double w : source.weights) mesh.defaultWeights.push_back(static_cast<float>(w));

    if (skinned) {
        // Identity is the glTF default for a skin without inverse bind matrices.
        mesh.bindposes.assign(skin->joints.size(), Matrix4x4::identity);
        if (skin->inverseBindMatrices >= 0) {
            std::vector<float> m;
            int got = 0;
            if (!context.reader.ReadFloats(skin->inverseBindMatrices, m, got, 16,
                                           "skin " + std::to_string(skinIndex) + " inverseBindMatrices"))
                return context.FailRead("skin " + std::to_string(skinIndex) + ": bad inverseBindMatrices");
            // Extra matrices are tolerated and ignored; too few would make the loop below read
            // past the end.
            if (m.size() / 16 < skin->joints.size())
                return context.Fail("skin " + std::to_string(skinIndex) +
                                    " has fewer inverse bind matrices than joints");
            for (size_t j = 0; j < skin->joints.size(); ++j) {
                Matrix4x4 ibm;
                // Takes the sixteen floats in file order, which glTF defines as column by column.
                std::copy(m.begin() + static_cast<std::ptrdiff_t>(j * 16),
                          m.begin() + static_cast<std::ptrdiff_t>(j * 16 + 16), ibm.m);
                // Vertices and bones are both mirrored, so the matrix needs the mirror on both
                // sides to take a mirrored vertex to the mirrored result.
                mesh.bindposes[j] = ToEngineMatrix(ibm);
            }
        }
    }

    // Nothing can be refused from here on, so the index, the output and the lookup table are
    // updated together, and a later call with the same mesh and skin finds this entry.
    index = static_cast<int>(context.out.meshes.size());
    context.out.meshes.push_back(std::move(mesh));
    context.meshes[key] = index;
    return true;
}

}  // namespace engine::gltf
