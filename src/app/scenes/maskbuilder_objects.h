#pragma once
// The mask builder on the camera screen: its scene objects (head parent, controllers, painters),
// its camera, its builder-only face-mask object and its canvas, set on the mode hub. The camera is
// set up with the camera screen; the rest is built at the builder's first opening.

class ModeController;
class CamerasController;
class ErrorMessageController;
namespace Backend {
class AccountControll;
}
namespace FaceTracker {
class FaceMaskInstantiateController;
}

namespace app::scenes {

void BuildMaskBuilderObjects(ModeController& modes, CamerasController& cameras,
                             FaceTracker::FaceMaskInstantiateController* masks, ErrorMessageController* errors);

// The save road's account objects, built after the builder.
void WireMaskBuilderAccount(Backend::AccountControll& account);

}  // namespace app::scenes
