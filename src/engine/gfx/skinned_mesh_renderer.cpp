/*
 * Deforms a mesh on the CPU and can write the result out as a plain mesh. Deform copies the source
 * vertices, adds the weighted blend shapes and, when skinned() holds, blends each vertex by its
 * bone matrices; its return value says which space the result is in. BakeMesh relies on that flag
 * to pick the matrix into the requested space.
 */
#include "engine/gfx/skinned_mesh_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clone_map.h"

namespace engine {

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || !sharedMesh || index >= sharedMesh->blendShapeCount()) return;
    // The list grows only as far as the index set: shape 3 on an empty list gives four entries,
    // the first three 0.
    if (weights_.size() <= static_cast<size_t>(index)) weights_.resize(static_cast<size_t>(index) + 1, 0.0f);
    if (!std::isfinite(weight)) return;
    weights_[static_cast<size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    return index >= 0 && static_cast<size_t>(index) < weights_.size() ? weights_[static_cast<size_t>(index)]
                                                                      : 0.0f;
}

// Deform indexes the bone weights by vertex without a check, so their count must equal the vertex
// count.
bool SkinnedMeshRenderer::skinned() const {
    const Mesh* mesh = sharedMesh.get();
    return mesh && !bones.empty() && !mesh->bindposes().empty() &&
           mesh->boneWeights().size() == static_cast<size_t>(mesh->vertexCount());
}

bool SkinnedMeshRenderer::Deform(std::vector<Vector3>& positions, std::vector<Vector3>& normals) const {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) {
        positions.clear();
        normals.clear();
        return false;
    }
    positions.assign(mesh->vertices().begin(), mesh->vertices().end());
    normals.assign(mesh->normals().begin(), mesh->normals().end());
    // The two counts can differ: weights are added on demand, and sharedMesh may have been swapped
    // for a mesh with fewer shapes.
    int shapes = std::min(mesh->blendShapeCount(), static_cast<int>(weights_.size()));
    for (int i = 0; i < shapes; ++i)
        mesh->ApplyBlendShape(i, weights_[static_cast<size_t>(i)], positions.data(),
                              normals.empty() ? nullptr : normals.data(), nullptr);
    if (!skinned()) return false;

    // Bone matrices; a missing bone leaves its vertices where the renderer puts them.
    const auto& bindposes = mesh->bindposes();
    Matrix4x4 fallback = transform().localToWorldMatrix();
    std::vector<Matrix4x4> skin(bindposes.size(), fallback);
    // The bind pose applies first, then the bone's current matrix takes the vertex to world space.
    // Bones beyond the last bind pose are ignored.
    for (size_t i = 0; i < bindposes.size() && i < bones.size(); ++i)
        if (Transform* bone = bones[i].get()) skin[i] = bone->localToWorldMatrix() * bindposes[i];
    auto matrixOf = [&](int index) -> const Matrix4x4& {
        return index >= 0 && static_cast<size_t>(index) < skin.size() ? skin[static_cast<size_t>(index)]
                                                                      : fallback;
    };
    const auto& weights = mesh->boneWeights();
    for (size_t v = 0; v < positions.size(); ++v) {
        const BoneWeight& w = weights[v];
        const float ws[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        const int bs[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        Vector3 p, n;
        float total = 0;
        for (int k = 0; k < 4; ++k) {
            if (ws[k] == 0.0f) continue;
            const Matrix4x4& m = matrixOf(bs[k]);
            p += m.MultiplyPoint3x4(positions[v]) * ws[k];
            if (!normals.empty()) n += m.MultiplyVector(normals[v]) * ws[k];
            total += ws[k];
        }
        // Without this a vertex with no weights would collapse to the world origin. The total
        // serves only this test; the sum is not divided by it, so weights need to add up to 1.
        if (total == 0.0f) {
            p = fallback.MultiplyPoint3x4(positions[v]);
            if (!normals.empty()) n = fallback.MultiplyVector(normals[v]);
        }
        positions[v] = p;
        if (!normals.empty()) normals[v] = n.normalized();
    }
    return true;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out, bool useScale) const {
    // The output is emptied before the source is read, so it must not be sharedMesh itself.
    out.Clear();
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) return;
    std::vector<Vector3> positions, normals;
    const bool inWorld = Deform(positions, normals);
    const Transform& t = transform();
    // Unskinned positions with useScale are already in local space and need no matrix.
    if (inWorld || !useScale) {
        // Leaving the scale out of the inverse keeps it in the vertices: under a scale of 2, (1,
        // 0, 0) is baked as (2, 0, 0).
        Matrix4x4 toBaked = useScale ? t.worldToLocalMatrix()
                                     : Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one).inverse();
        if (!inWorld) toBaked = toBaked * t.localToWorldMatrix();
        for (auto& p : positions) p = toBaked.MultiplyPoint3x4(p);
        for (auto& n : normals) n = toBaked.MultiplyVector(n).normalized();
    }
    out.SetVertices(std::move(positions));
    out.SetNormals(std::move(normals));
    out.SetTangents(mesh->tangents());
    out.SetColors(mesh->colors());
    for (int c = 0; c < 4; ++c) out.SetUVs(c, mesh->GetUVs(c));
    out.SetSubMeshCount(mesh->subMeshCount());
    for (int s = 0; s < mesh->subMeshCount(); ++s) out.SetTriangles(mesh->GetTriangles(s), s, false);
    // Deformed vertices can reach outside the source mesh's bounds.
    out.RecalculateBounds();
}

void SkinnedMeshRenderer::Remap(const CloneMap& map) {
    for (auto& bone : bones) map.Remap(bone);
    map.Remap(rootBone);
}

}  // namespace engine
