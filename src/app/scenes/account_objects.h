#pragma once
// The camera screen's account side: the account button, the account panel, the sign-in entry and
// its four screens, the loading overlay and the pop-ups, on their own canvas.

namespace Backend {
class AccountControll;
}

namespace app::scenes {

Backend::AccountControll& BuildAccountObjects();

}  // namespace app::scenes
