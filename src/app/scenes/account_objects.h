#pragma once
// The camera screen's account side: the account button, the account panel, the sign-in entry and
// its four screens, the loading overlay and the pop-ups, on their own canvas.

namespace Backend {
class AccountControll;
}
namespace engine {
class GameObject;
}

namespace app::scenes {

// The account button goes on the camera screen's panel, so it leaves with that screen.
Backend::AccountControll& BuildAccountObjects(engine::GameObject& cameraScreenPanel);

}  // namespace app::scenes
