#pragma once
// The creators' save form ("SaveForm"): built over a creator's canvas, and given the camera
// scene's account objects once they exist.

namespace Backend {
class AccountControll;
}
namespace engine {
class GameObject;
}
class maskSavePanel;
class msakTag;
namespace engine {
class Scrollbar;
}

namespace app::scenes {

// Hidden; its close button hides it. With `withMaskPart` it carries the mask-part and standalone
// toggles.
// A hashtag chip template ("Chip") under the parent: its text and delete button.
msakTag& BuildHashtagChip(engine::GameObject& parent);
// The public/private switch ("PublicPrivate"), a two-step scrollbar centred at (0.5, y).
engine::Scrollbar& BuildPublicPrivateSwitch(engine::GameObject& parent, float y);

maskSavePanel& BuildSaveForm(engine::GameObject& canvas, bool withMaskPart = false);
void WireSaveFormAccount(maskSavePanel& form, Backend::AccountControll& account);

}  // namespace app::scenes
