/*
 * Free functions route avatar events from the placers to one shared composer reference, and each
 * checks for a missing composer before calling it.
 */
#include "arworld/avatar_hand_over.h"

#include "engine/core/game_object.h"

namespace ARTracking {
namespace {

// Function-local, so the reference is constructed on first use, whatever the initialisation order
// of other statics.
engine::Ref<AvatarHandOver>& Composer() {
    static engine::Ref<AvatarHandOver> composer;
    return composer;
}

}  // namespace

void SetAvatarComposer(AvatarHandOver* composer) { Composer() = composer; }

AvatarHandOver* GetAvatarComposer() { return Composer().get(); }

bool IsAvatar(const engine::GameObject& go) { return go.GetComponent<AvatarMarker>() != nullptr; }

// The result depends on the marker alone: an avatar yields true even when no composer took it.
bool EditAvatar(engine::GameObject& go) {
    if (!IsAvatar(go)) return false;
    if (auto* composer = GetAvatarComposer()) composer->EditAvatar(go);
    return true;
}

void AvatarPlaced(const engine::GameObject& go) {
    if (auto* composer = GetAvatarComposer(); composer && IsAvatar(go)) composer->AvatarPlaced();
}

bool ComposerIdle() {
    const auto* composer = GetAvatarComposer();
    return !composer || composer->IsIdle();
}

}  // namespace ARTracking
