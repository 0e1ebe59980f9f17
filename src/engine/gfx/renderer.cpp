/*
 * Finds the mesh and materials a renderer draws with, and gives it material copies of its own on
 * demand. material() and materials() both go through Instance, which puts the copy in the
 * sharedMaterials slot and records it in instances_, so later calls return the same copy.
 */
#include "engine/gfx/renderer.h"

#include "engine/core/game_object.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"

namespace engine {

// A copy shares the materials; its own material() makes new instances.
Renderer::Renderer(const Renderer& other)
    : Component(other), sharedMaterials(other.sharedMaterials), sortingOrder(other.sortingOrder) {}

Material* Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front().get();
}

Bounds Renderer::bounds() const {
    const Mesh* mesh = drawnMesh();
    return TransformBounds(mesh ? mesh->bounds() : Bounds(), transform().localToWorldMatrix());
}

void Renderer::SetSharedMaterial(Material* material) { sharedMaterials.assign(1, Ref<Material>(material)); }

Material* Renderer::Instance(size_t index) {
    // The index is not checked here; both callers keep it below sharedMaterials.size().
    Material* shared = sharedMaterials[index].get();
    if (!shared) return nullptr;
    // Compares with the copies, not their originals, so two slots sharing one material end up with
    // separate copies.
    for (const auto& own : instances_)
        if (own.get() == shared) return shared;
    Material& copy = AssetStore::Create<Material>(*shared);
    copy.SetName(shared->name() + " (Instance)");
    instances_.emplace_back(&copy);
    sharedMaterials[index] = Ref<Material>(&copy);
    return &copy;
}

Material* Renderer::material() { return sharedMaterials.empty() ? nullptr : Instance(0); }

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    // A null slot gives a null entry, keeping the result's indices in line with sharedMaterials.
    for (size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(Instance(i));
    return out;
}

Mesh* MeshRenderer::drawnMesh() const {
    auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh.get() : nullptr;
}

}  // namespace engine
