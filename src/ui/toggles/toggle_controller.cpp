/*
 * Moves the knob and fades the background to follow a toggle. Enabling waits a frame, applies the
 * current state without animation and only then subscribes; later changes arrive through
 * ValueChanged and run StateChange. Both paths set the look through ApplyShare, and disabling
 * unsubscribes so that the next enable can start over.
 */
#include "ui/toggles/toggle_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace UI {

engine::Toggle* ToggleController::TheToggle() {
    if (!toggle) toggle = gameObject().GetComponent<engine::Toggle>();
    return toggle.get();
}

engine::Image* ToggleController::CheckmarkImg() {
    if (!checkmarkImg && checkmark) checkmarkImg = checkmark->gameObject().GetComponent<engine::Image>();
    return checkmarkImg.get();
}

void ToggleController::OnEnable() { onEnableCoroutine = StartRoutine(ApplyNextFrame()); }

engine::Routine ToggleController::ApplyNextFrame() {
    co_await engine::NextFrame{};
    engine::Toggle* t = TheToggle();
    if (!t) co_return;
    SetToggleUI(t->isOn(), true);
    // The flag keeps the listener from being added twice and tells OnDisable whether there is one
    // to remove.
    if (!listening_) {
        t->onValueChanged.Add(this, &ToggleController::ValueChanged);
        listening_ = true;
    }
}

void ToggleController::OnDisable() {
    StopRoutine(onEnableCoroutine);
    if (listening_ && toggle) toggle->onValueChanged.Remove(this, &ToggleController::ValueChanged);
    listening_ = false;
}

void ToggleController::SetToggleUI(bool isActive, bool inFrame) {
    if (engine::Toggle* t = TheToggle(); t && CheckmarkImg())
        CheckmarkImg()->color = t->interactable() ? t->colors.normalColor : t->colors.disabledColor;
    if (inFrame) {
        // A running slide would overwrite the state set here on its next frame.
        StopRoutine(stateChangeCoroutine);
        ApplyShare(isActive ? 1.0f : 0.0f);
        RefreshKnob();
        return;
    }
    StopRoutine(stateChangeCoroutine);
    stateChangeCoroutine = StartRoutine(StateChange(isActive, animationTime));
}

void ToggleController::ApplyShare(float t) {
    if (backgroundImg) backgroundImg->color.a = t;
    if (!checkmark) return;
    const float s = std::clamp(t, 0.0f, 1.0f);
    checkmark->SetAnchorMin(engine::Vector2::Lerp(minDeactivatedAnchor, minActivatedAnchor, s));
    checkmark->SetAnchorMax(engine::Vector2::Lerp(maxDeactivatedAnchor, maxActivatedAnchor, s));
}

void ToggleController::RefreshKnob() {
    if (!checkmark) return;
    engine::GameObject& knob = checkmark->gameObject();
    // Switching the object off and on makes its components go through disabling and enabling
    // again.
    knob.SetActive(false);
    knob.SetActive(true);
}

engine::Routine ToggleController::StateChange(bool isActive, float time) {
    const double start = engine::Time::time();
    // With a time of zero the loop is skipped, so the division below never sees zero.
    while (engine::Time::time() < start + time) {
        const float t = static_cast<float>((engine::Time::time() - start) / time);
        // At 0.1 of 0.3 seconds the share is a third when turning on and two thirds when turning
        // off.
        ApplyShare(isActive ? t : 1 - t);
        if (!isActive) RefreshKnob();
        co_await engine::NextFrame{};
    }
    // The loop ends without reaching the full share, so the end state is set exactly.
    ApplyShare(isActive ? 1.0f : 0.0f);
}

}  // namespace UI
