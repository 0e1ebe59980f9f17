/*
 * Shows short-lived anchor markers and switches a button's outline between two looks. Each marker
 * activates its object, starts a timer routine that hides it after kLifetime, and plays its
 * particles. The switch marker also redraws a line to a tracked transform every frame, while the
 * other takes its anchor's position once.
 */
#include "maskbuilder/anchors/anchor_visualizers.h"

#include "engine/core/game_object.h"
#include "maskbuilder/host/mask_builder_controller.h"

namespace MaskBuilder {

// A lifetime runs on the visualizer's own object, which the hide switches off: the routine is hosted
// by the component and ends with it.

void AnchorPointSwitchVisualizer::ShowAPVisualizer(engine::Transform* tracked) {
    if (!lr) lr = gameObject().GetComponentInChildren<engine::LineRenderer>(true);
    if (!ps) ps = gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
    trackable = tracked;
    gameObject().SetActive(true);
    SetLine();
    // Showing the marker again restarts its time; the old timer would otherwise hide it early.
    if (life_.running()) StopRoutine(life_);
    life_ = StartRoutine(HideLater());
    if (ps) ps->Play();
}

void AnchorPointSwitchVisualizer::SetLine() {
    if (!lr || !trackable) return;
    lr->SetPositionCount(2);
    lr->SetPosition(0, transform().position());
    lr->SetPosition(1, trackable->position());
}

void AnchorPointSwitchVisualizer::LateUpdate() {
    // Once the tracked transform is gone the line has no end point, so the marker hides before its
    // time is up.
    if (!trackable) {
        gameObject().SetActive(false);
        return;
    }
    SetLine();
}

engine::Routine AnchorPointSwitchVisualizer::HideLater() {
    co_await engine::WaitForSeconds{kLifetime};
    gameObject().SetActive(false);
}

void AnchorPointVisualizer1::ShowAPVisualizer(const engine::Transform& anchor) {
    // Placed before it is switched on, so it does not appear at the previous anchor.
    transform().SetPosition(anchor.position());
    gameObject().SetActive(true);
    if (life_.running()) StopRoutine(life_);
    life_ = StartRoutine(HideLater());
    if (ps) ps->Play();
}

engine::Routine AnchorPointVisualizer1::HideLater() {
    co_await engine::WaitForSeconds{AnchorPointSwitchVisualizer::kLifetime};
    gameObject().SetActive(false);
}

void stampStateController::Activate() {
    if (!btnOutline) return;
    btnOutline->effectColor = active;
    // The active outline reaches 3 units each way against 1 when inactive, so the state shows by
    // size as well as colour.
    btnOutline->effectDistance = {3, 3};
}

void stampStateController::Deactivate() {
    if (!btnOutline) return;
    btnOutline->effectColor = inactive;
    btnOutline->effectDistance = {1, 1};
}

// The close event is listened to only while enabled; OnDisable undoes this, and AddUnique keeps a
// repeated enable from adding a second handler.
void stampStateController::OnEnable() {
    MaskBuilderController::OnCloseMaskBuilder.Create().AddUnique(this, &stampStateController::Closed);
}

void stampStateController::OnDisable() {
    if (auto* e = MaskBuilderController::OnCloseMaskBuilder.get()) e->Remove(this, &stampStateController::Closed);
}

}  // namespace MaskBuilder
