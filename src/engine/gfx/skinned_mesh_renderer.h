#pragma once
// Draws a mesh deformed on the CPU: blend shapes first (weights 0..100 per shape), then skinning
// by up to four bones per vertex (bone matrix times bind pose).

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    Ref<Mesh> sharedMesh;
    // One per bind pose of the mesh.
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    // Weight of shape `index`, clamped to 0..100. Indices outside the mesh's shapes are ignored
    // (set) or read as 0 (get).
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;

    // Writes the current deformed mesh into `mesh`, in this renderer's local space: vertices,
    // normals, tangents, colours, uv channels and sub-meshes; no blend shapes or skin.
    void BakeMesh(Mesh& mesh) const;

    // Deformed positions and normals. Skinned meshes come out in world space (returns true), the
    // others in this renderer's local space (returns false).
    bool Deform(std::vector<Vector3>& positions, std::vector<Vector3>& normals) const;
    // True when the mesh, its weights and bind poses and the bone list make a skin.
    bool skinned() const;

    Mesh* drawnMesh() const override { return sharedMesh.get(); }
    std::unique_ptr<Component> Clone() const override { return CloneAs<SkinnedMeshRenderer>(); }
    void Remap(const CloneMap& map) override;
    std::string typeName() const override { return "SkinnedMeshRenderer"; }

private:
    std::vector<float> weights_;
};

}  // namespace engine
