#pragma once
// What both placers do with composed avatars: an object carrying an avatar marker (the avatars'
// AvatarController) is an avatar; taking one in hand hands it back to the camera screen's composer
// for editing, putting it down or removing it tells the composer that placement has ended, and
// placed objects are picked up only while the composer is idle. The scene sets the composer
// (`SetAvatarComposer`); without one the placers treat avatars like other objects.

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace ARTracking {

// Marks an object as an avatar.
class AvatarMarker : public engine::Component {};

// The composer as the placers see it.
class AvatarHandOver : public engine::Component {
public:
    virtual void EditAvatar(engine::GameObject& stage) = 0;
    virtual void AvatarPlaced() = 0;
    // No avatar is being composed or placed.
    virtual bool IsIdle() const = 0;
};

// The placers' composer (held weakly).
void SetAvatarComposer(AvatarHandOver* composer);
AvatarHandOver* GetAvatarComposer();

bool IsAvatar(const engine::GameObject& go);
// True when `go` is an avatar (and the composer, when there is one, now edits it).
bool EditAvatar(engine::GameObject& go);
// Reports the end of placement when `go` is an avatar.
void AvatarPlaced(const engine::GameObject& go);
// No composer, or an idle one.
bool ComposerIdle();

}  // namespace ARTracking
