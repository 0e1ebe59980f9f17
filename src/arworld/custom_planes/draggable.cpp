/*
 * Finds what a touch lands on and starts its drag: BeginDragAt casts the touch ray, goes from the
 * collider hit to its parent object, and calls BeginDrag on the first draggable component there.
 */
#include "arworld/custom_planes/draggable.h"

#include "arworld/screen_pointer.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"

namespace Velmorant {

constexpr float kTouchRayLength = 10;

bool BeginDragAt(const engine::Camera& camera, engine::Vector2 screenPosition) {
    engine::RaycastHit hit;
    const engine::Ray ray = TouchRay(camera, screenPosition);
    // The mask keeps objects on other layers from blocking the touch; only the hit returned is
    // tried, not others behind it.
    if (!engine::Physics::Raycast(ray, hit, kTouchRayLength, engine::LayerMask::GetMask({"arPlanesBlue"})))
        return false;
    auto* parent = hit.collider->transform().parent();
    // A collider without a parent counts as a miss.
    if (!parent) return false;
    for (auto* component : parent->gameObject().GetComponents<engine::Component>())
        if (auto* draggable = dynamic_cast<IDraggable*>(component)) {
            draggable->BeginDrag(screenPosition);
            return true;
        }
    return false;
}

engine::Ray TouchRay(const engine::Camera& camera, engine::Vector2 screenPosition) {
    return ARTracking::ScreenRay(camera, screenPosition);
}

engine::Camera* ViewCamera(engine::Camera* preferred) { return preferred ? preferred : engine::Camera::main(); }

}  // namespace Velmorant
