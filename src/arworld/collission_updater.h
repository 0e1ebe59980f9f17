#pragma once
// Keeps a box collider on one mesh of a loaded model so that taps find it: a plain mesh keeps the
// fit of its own bounds, a skinned mesh is refitted to its animated bounds every 11th frame.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/physics/box_collider.h"

class collissionUpdater : public engine::Component {
public:
    static constexpr int kRefitFrames = 11;

    engine::Ref<engine::BoxCollider> bc;
    engine::Ref<engine::SkinnedMeshRenderer> smr;
    engine::Ref<engine::MeshFilter> mf;
    int counter = 0;

    // Adds the box collider to the source's object and remembers the source.
    void Init(engine::SkinnedMeshRenderer& renderer);
    void Init(engine::MeshFilter& filter);

    void Update() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<collissionUpdater>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "collissionUpdater"; }

private:
    void FitToRenderer();
};
