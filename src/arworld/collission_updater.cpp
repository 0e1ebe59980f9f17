/*
 * Adds a box collider to the object of a mesh source and sizes it to that source. One of the two
 * Init overloads must run first; it leaves just one source set, and Update works only for a
 * skinned one.
 */
#include "arworld/collission_updater.h"

#include <cmath>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/matrix4x4.h"

void collissionUpdater::Init(engine::SkinnedMeshRenderer& renderer) {
    smr = &renderer;
    mf = nullptr;
    bc = &renderer.gameObject().AddComponent<engine::BoxCollider>();
    counter = 0;
    FitToRenderer();
}

void collissionUpdater::Init(engine::MeshFilter& filter) {
    mf = &filter;
    smr = nullptr;
    bc = &filter.gameObject().AddComponent<engine::BoxCollider>();
    // Mesh bounds are already in the object's own space, so they need no conversion; without a
    // mesh the new collider keeps its default box.
    if (filter.sharedMesh) {
        bc->center = filter.sharedMesh->bounds().center;
        bc->size = filter.sharedMesh->bounds().size();
    }
}

void collissionUpdater::Update() {
    if (!smr || !bc) return;
    if (++counter < kRefitFrames) return;
    counter = 0;
    FitToRenderer();
}

// The renderer's world box in this object's own space.
void collissionUpdater::FitToRenderer() {
    if (!smr || !bc) return;
    const engine::Bounds world = smr->bounds();
    const auto& t = bc->transform();
    const engine::Vector3 size = t.worldToLocalMatrix().MultiplyVector(world.size());
    bc->center = t.InverseTransformPoint(world.center);
    // Rotation can turn components negative: at unit scale, a half turn about y makes (1, 2, 1)
    // into (-1, 2, -1), and a collider size must be positive.
    bc->size = {std::abs(size.x), std::abs(size.y), std::abs(size.z)};
}

void collissionUpdater::Remap(const engine::CloneMap& map) {
    map.Remap(bc);
    map.Remap(smr);
    map.Remap(mf);
}
