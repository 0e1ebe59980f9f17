#pragma once
// The head builder: its canvas "HeadBuilderCanvas" (under the library and account canvases), the
// camera rig "AvatarBuilderCameraSetup" (off while closed) with the editable head's stage on the
// "AvatarFaceBuilder" layer, and the host that the camera screen's mode hub opens.

class ModeController;
namespace Backend {
class AccountControll;
}
namespace Velmorant::Avatars {
class AvatarBuilder;
}

namespace app::scenes {

Velmorant::Avatars::AvatarBuilder& BuildHeadBuilderObjects(ModeController& modes);
// The save form's account checks, once the account objects exist.
void WireHeadBuilderAccount(Backend::AccountControll& account);

}  // namespace app::scenes
