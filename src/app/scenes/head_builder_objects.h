#pragma once
// The head builder: its canvas "HeadBuilderCanvas" (under the library and account canvases), the
// camera rig "AvatarBuilderCameraSetup" (off while closed) with the editable head's stage on the
// "AvatarFaceBuilder" layer, and the host that the camera screen's mode hub opens. Built at the
// builder's first opening, not with the camera screen.

class ModeController;
namespace Backend {
class AccountControll;
}

namespace app::scenes {

// Sets the mode hub's opening of the builder; the first opening builds its objects.
void BuildHeadBuilderObjects(ModeController& modes);
// The save form's account checks, once the account objects exist (a later build finds them).
void WireHeadBuilderAccount(Backend::AccountControll& account);

}  // namespace app::scenes
