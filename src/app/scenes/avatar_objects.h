#pragma once
// The camera screen's avatar side: the composer on the "Avatar" object, the composing camera
// "AvatarsCamera" on its pivot looking at the off-screen stage, and the stage template.

namespace Velmorant::Avatars {
class AvatarComposer;
}

namespace app::scenes {

Velmorant::Avatars::AvatarComposer& BuildAvatarObjects();

}  // namespace app::scenes
