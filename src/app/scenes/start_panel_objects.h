#pragma once
// The start panel: its buttons on its own canvas (hidden until a mode switch leaves it up), the
// notice banner, the AR check's note, and the AR switch on the content strip's objects row.

class ModeController;
class PickingController;
class RecordingContentPanelController;
namespace Backend {
class AccountControll;
}
namespace engine {
class GameObject;
}

namespace app::scenes {

PickingController& BuildStartPanel(ModeController& modes);
// The switch's component goes on `button`, the strip's AR button.
void BuildARSwitch(PickingController& picking, RecordingContentPanelController& strip, engine::GameObject& button);
// The upload entry's account side, built after the start panel.
void WireStartPanelAccount(PickingController& picking, Backend::AccountControll& account);

}  // namespace app::scenes
