/*
 * Turns the pivot about its vertical axis as a finger drags sideways. Enabling resets the angle
 * and subscribes to GlobalEvents; a drag then turns the pivot only if FingerMoveStarted accepted
 * where it began.
 */
#include "avatars/compose/avatar_camera_pivot_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/application.h"
#include "ui/input/global_events.h"

namespace Velmorant::Avatars {

void AvatarCameraPivotController::ResetCamera() {
    yRotation = 0;
    transform().SetRotation(engine::Quaternion::Euler(0, yRotation, 0));
}

void AvatarCameraPivotController::FingerMoveStarted(engine::Vector2 position) {
    const float height = static_cast<float>(engine::Screen::height());
    const float at = height > 0 ? position.y / height : 0;
    // On a screen 1000 high, a start at 300 is accepted, while 250 and 700 are not. A height of 0
    // gives 0 and is refused.
    if (at > 0.25f && at < 0.7f) rotationStarted = true;
}

void AvatarCameraPivotController::FingerMoveEnded() { rotationStarted = false; }

void AvatarCameraPivotController::MoveFinger(engine::Vector2 movement) {
    if (!rotationStarted) return;
    // The clamped sum is stored, so overshoot is lost: 80 plus 20 gives 90, and dragging back
    // responds at once.
    yRotation = std::clamp(yRotation + movement.x * RotationSpeed, -90.0f, 90.0f);
    transform().SetRotation(engine::Quaternion::Euler(0, yRotation, 0));
}

void AvatarCameraPivotController::OnEnable() {
    ResetCamera();
    if (auto* events = engine::GameObject::FindObjectOfType<GlobalEvents>()) {
        events->FingerMoveStarted.AddUnique(this, &AvatarCameraPivotController::FingerMoveStarted);
        events->FingerMoveEnded.AddUnique(this, &AvatarCameraPivotController::FingerMoveEnded);
        events->MoveFinger.AddUnique(this, &AvatarCameraPivotController::MoveFinger);
    }
}

void AvatarCameraPivotController::OnDisable() {
    // The end of a drag goes unheard once unsubscribed, so the flag is cleared here.
    rotationStarted = false;
    if (auto* events = engine::GameObject::FindObjectOfType<GlobalEvents>()) {
        events->FingerMoveStarted.Remove(this, &AvatarCameraPivotController::FingerMoveStarted);
        events->FingerMoveEnded.Remove(this, &AvatarCameraPivotController::FingerMoveEnded);
        events->MoveFinger.Remove(this, &AvatarCameraPivotController::MoveFinger);
    }
}

}  // namespace Velmorant::Avatars
