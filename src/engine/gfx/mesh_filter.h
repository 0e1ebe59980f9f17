#pragma once
// Holds the mesh a MeshRenderer on the same object draws.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gfx/mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    Ref<Mesh> sharedMesh;

    // This filter's own copy of the shared mesh, made on first use (an empty mesh when there is
    // none) and put in sharedMesh. The copy is an asset like any other: destroy it when done.
    Mesh* mesh();

    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "MeshFilter"; }

private:
    Ref<Mesh> instance_;
};

}  // namespace engine
