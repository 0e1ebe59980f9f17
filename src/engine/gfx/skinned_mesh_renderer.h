#pragma once
// Draws a mesh deformed on the CPU: blend shapes first (100 is a shape's full frame; weights
// beyond 0..100 extrapolate), then skinning by up to four bones per vertex (bone matrix times
// bind pose).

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
    // Recorded only: every renderer is deformed whether seen or not.
    bool updateWhenOffscreen = false;

    // Weight of shape `index`, any finite value (non-finite ones are ignored). Indices outside the
    // mesh's shapes are ignored (set) or read as 0 (get).
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;

    // Writes the current deformed mesh into `mesh`: vertices, normals, tangents, colours, uv
    // channels and sub-meshes; no blend shapes or skin. With `useScale` in this renderer's local
    // space; without, in the space of its position and rotation only, so its scale stays in the
    // vertices.
    void BakeMesh(Mesh& mesh, bool useScale = true) const;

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
