#pragma once
// The camera screen's avatar side: the composer on the "Avatar" object, the composing camera
// "AvatarsCamera" on its pivot looking at the off-screen stage, and the stage template.

class ErrorMessageController;
class bottomSLiderController;
namespace engine {
class GameObject;
}
namespace Velmorant::Avatars {
class AvatarComposer;
}

namespace app::scenes {

Velmorant::Avatars::AvatarComposer& BuildAvatarObjects();
// The compose panel on the composer's object: the composing camera's picture with the place and
// delete buttons over the camera screen (in place of its capture row while it shows), the
// carousel's "Heads" row, the shared message pop-up; the placers' composer.
void BuildAvatarPanel(Velmorant::Avatars::AvatarComposer& composer, engine::GameObject& cameraScreen,
                      bottomSLiderController& carousel, ErrorMessageController& emc);

}  // namespace app::scenes
