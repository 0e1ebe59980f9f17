#pragma once
// The handles of the object in hand on planes: the move and rotate buttons, the animations
// button, the bounding box, the lift handle and the rotation gizmo, and the probe softening.

#include "engine/core/game_object.h"

class ARInstantiateController;
class closeFarCtrl;
class rotationObjectCtrl;
namespace engine {
class Camera;
}

namespace app::scenes {

// `buttons` is the placing panel; `origin` the AR framework's "XR Origin".
void BuildARHands(ARInstantiateController& placer, engine::GameObject& buttons, engine::GameObject& origin);
// The three-ring gizmo and the white bounding box, hidden; the flat view builds its own too.
rotationObjectCtrl& BuildRotationGizmo();
engine::GameObject& BuildBoundingBox();
// The flat view's near/far handle at the box's corner, hidden, measured through camera.
closeFarCtrl& BuildCloseFar(engine::GameObject& box, engine::Camera& camera);

}  // namespace app::scenes
