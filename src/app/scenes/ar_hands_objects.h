#pragma once
// The handles of the object in hand on planes: the move and rotate buttons, the animations
// button, the bounding box, the lift handle and the rotation gizmo, and the probe softening.

#include "engine/core/game_object.h"
#include "ui/style/controls.h"

class ARInstantiateController;
class closeFarCtrl;
class rotationObjectCtrl;
namespace engine {
class Button;
class Camera;
}

namespace app::scenes {

// A button of the placing panels' row, which takes the capture row's place at the bottom of the
// screen while a model is placed: slot 0 to 4 from the left. `withLook` adds the active/inactive look
// of the move, rotate and animations buttons.
engine::Button& PlacingButton(const char* name, engine::GameObject& panel, const Velmorant::UI::Style::Shows& shows,
                              int slot, bool withLook,
                              Velmorant::UI::Style::Tone tone = Velmorant::UI::Style::Tone::OnPicture);
// `buttons` is the placing panel; `origin` the AR framework's "XR Origin".
void BuildARHands(ARInstantiateController& placer, engine::GameObject& buttons, engine::GameObject& origin);
// The three-ring gizmo and the white bounding box, hidden; the flat view builds its own too.
rotationObjectCtrl& BuildRotationGizmo();
engine::GameObject& BuildBoundingBox();
// The flat view's near/far handle at the box's corner, hidden, measured through camera.
closeFarCtrl& BuildCloseFar(engine::GameObject& box, engine::Camera& camera);

}  // namespace app::scenes
