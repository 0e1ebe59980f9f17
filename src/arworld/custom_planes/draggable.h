#pragma once
// Objects dragged in the AR view: the custom planes' corner handles and the planes' edit buttons.
// Their colliders sit on a child object on the layer "arPlanesBlue"; the draggable is the
// collider's parent.

#include "engine/math/ray.h"
#include "engine/math/vector.h"

namespace engine {
class Camera;
}

namespace Velmorant {

class IDraggable {
public:
    virtual ~IDraggable() = default;
    // A finger went down on the object at this screen position, pixels.
    virtual void BeginDrag(engine::Vector2 screenPosition) = 0;
};

// The plane-edit touch: a ray from the camera through the screen position, at most 10 m, against
// "arPlanesBlue"; the draggable on the hit collider's parent begins its drag. False when nothing
// draggable was hit.
bool BeginDragAt(const engine::Camera& camera, engine::Vector2 screenPosition);

// The ray through a touch: screen pixels taken as a share of the device's screen, which the camera's
// picture covers whatever the size of the texture it draws into.
engine::Ray TouchRay(const engine::Camera& camera, engine::Vector2 screenPosition);

// The camera the AR handles are seen through: the given one when set, else the main camera.
engine::Camera* ViewCamera(engine::Camera* preferred);

}  // namespace Velmorant
