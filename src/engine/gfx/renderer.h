#pragma once
// Renderers draw a mesh with materials when a camera renders: material i draws sub-mesh i; extra
// materials draw the last sub-mesh again, sub-meshes without a material are not drawn. A disabled
// renderer, or one on an inactive object, draws nothing.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gfx/material.h"
#include "engine/math/bounds.h"

namespace engine {

class Mesh;

class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& other);

    std::vector<Ref<Material>> sharedMaterials;
    // Order among renderers of the same queue (lower first).
    int sortingOrder = 0;

    // The first material, or null.
    Material* sharedMaterial() const;
    // Replaces the list with this one material.
    void SetSharedMaterial(Material* material);

    // This renderer's own copies of its materials, made on first use and put in sharedMaterials
    // (a copy is an asset like any other: destroy it when done). material() is the first; null
    // when there is none.
    Material* material();
    std::vector<Material*> materials();

    // The mesh to draw (before deformation), or null.
    virtual Mesh* drawnMesh() const = 0;

    // World-space box around the drawn mesh's bounds under this object's transform; a zero box at
    // the object's position without a mesh.
    Bounds bounds() const;

private:
    Material* Instance(size_t index);
    std::vector<Ref<Material>> instances_;
};

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
public:
    Mesh* drawnMesh() const override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<MeshRenderer>(); }
    std::string typeName() const override { return "MeshRenderer"; }
};

}  // namespace engine
