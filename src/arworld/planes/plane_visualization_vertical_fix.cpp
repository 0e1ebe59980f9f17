/*
 * Checks the alignment once, in Start, and leaves the object untouched when no plane is set or the
 * plane is not vertical.
 */
#include "arworld/planes/plane_visualization_vertical_fix.h"

#include "engine/core/game_object.h"
#include "engine/physics/mesh_collider.h"

void PlaneVisualizationVerticalFix::Start() {
    if (!arPlane || arPlane->alignment() != platform::ar::PlaneAlignment::Vertical) return;
    if (auto* collider = gameObject().GetComponent<engine::MeshCollider>()) {
        collider->SetEnabled(false);
        engine::Object::Destroy(collider);
    }
    gameObject().SetActive(false);
}
