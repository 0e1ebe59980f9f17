/*
 * Keeps one weak reference to the composer and passes the placers' events on to it. Every function
 * reads that reference afresh, so a composer that is unset or already destroyed simply drops out
 * of the exchange.
 */
#include "arworld/avatar_hand_over.h"

#include "avatars/compose/avatar_composer.h"
#include "avatars/playback/avatar_controller.h"
#include "engine/core/game_object.h"

namespace ARTracking {
namespace {

// A function-local static is built on first use, so it is ready however early the scene sets the
// composer.
engine::Ref<Velmorant::Avatars::AvatarComposer>& Composer() {
    static engine::Ref<Velmorant::Avatars::AvatarComposer> composer;
    return composer;
}

}  // namespace

void SetAvatarComposer(Velmorant::Avatars::AvatarComposer* composer) { Composer() = composer; }

Velmorant::Avatars::AvatarComposer* GetAvatarComposer() { return Composer().get(); }

bool IsAvatar(const engine::GameObject& go) { return go.GetComponent<Velmorant::Avatars::AvatarController>() != nullptr; }

bool EditAvatar(engine::GameObject& go) {
    if (!IsAvatar(go)) return false;
    // The result depends on the object alone: an avatar yields true even when no composer takes
    // it.
    if (auto* composer = GetAvatarComposer()) composer->EditAvatar(go);
    return true;
}

void AvatarPlaced(const engine::GameObject& go) {
    if (auto* composer = GetAvatarComposer(); composer && IsAvatar(go)) composer->AvatarPlaced();
}

bool ComposerIdle() {
    const auto* composer = GetAvatarComposer();
    return !composer || composer->GetAvatarState() == Velmorant::Avatars::AvatarComposer::AvatarState::none;
}

}  // namespace ARTracking
