#include "engine/gfx/mesh_filter.h"

namespace engine {

Mesh* MeshFilter::mesh() {
    if (instance_ && sharedMesh == instance_) return instance_.get();
    Mesh& copy = sharedMesh ? AssetStore::Create<Mesh>(*sharedMesh) : AssetStore::Create<Mesh>();
    if (sharedMesh) copy.SetName(sharedMesh->name() + " Instance");
    instance_ = Ref<Mesh>(&copy);
    sharedMesh = instance_;
    return &copy;
}

std::unique_ptr<Component> MeshFilter::Clone() const {
    auto copy = std::make_unique<MeshFilter>(*this);
    // The copy shares the mesh; its own mesh() makes another instance.
    copy->instance_.reset();
    return copy;
}

}  // namespace engine
