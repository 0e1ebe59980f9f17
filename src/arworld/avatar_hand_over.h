#pragma once
// What both placers do with composed avatars: an object carrying an AvatarController is an avatar;
// taking one in hand hands it back to the camera screen's composer for editing, putting it down or
// removing it tells the composer that placement has ended, and placed objects are picked up only
// while the composer is idle. The scene sets the composer (`SetAvatarComposer`); without one the
// placers treat avatars like other objects.

namespace engine {
class GameObject;
}
namespace Velmorant::Avatars {
class AvatarComposer;
}

namespace ARTracking {

// The placers' composer (held weakly).
void SetAvatarComposer(Velmorant::Avatars::AvatarComposer* composer);
Velmorant::Avatars::AvatarComposer* GetAvatarComposer();

bool IsAvatar(const engine::GameObject& go);
// True when `go` is an avatar (and the composer, when there is one, now edits it).
bool EditAvatar(engine::GameObject& go);
// Reports the end of placement when `go` is an avatar.
void AvatarPlaced(const engine::GameObject& go);
// No composer, or one whose state is `none`.
bool ComposerIdle();

}  // namespace ARTracking
