#pragma once
// The camera screen's upload side: the side panel with its upload button, the mode hub's upload
// pop-ups, and the sharing page's album buttons with the album picker and the upload notice.

namespace Backend {
class AccountControll;
}
class ModeController;

namespace app::scenes {

// After the mode hub, the capture objects (the sharing page) and the account objects.
void BuildUploadObjects(ModeController& modes, Backend::AccountControll& account);

}  // namespace app::scenes
