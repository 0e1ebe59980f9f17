/*
 * Turns face action-unit events into an effect that switches on and off. OnEnable hooks two
 * handlers to the sibling FaceActionUnitsController, at once or after a delay, and OnDisable
 * unhooks them. Each handler reduces its input to one flag saying whether the conditions hold, and
 * Step uses that flag to activate the effect or to run the wait before deactivation.
 */
#include "facetracking/effects/face_effect_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "facetracking/effects/face_action_units_controller.h"

namespace FaceTracker {

void FaceEffectController::OnEnable() {
    if (activationDelay <= 0)
        Subscribe();
    else
        delay_ = StartRoutine(SubscribeAfterDelay());
}

engine::Routine FaceEffectController::SubscribeAfterDelay() {
    co_await engine::WaitForSeconds(activationDelay);
    Subscribe();
}

void FaceEffectController::Subscribe() {
    if (!units_) units_ = GetComponent<FaceActionUnitsController>();
    // The subscribed_ test keeps a second call from adding the handlers twice. With no units
    // component on the object, the effect stays idle until the next enable looks again.
    if (!units_ || subscribed_) return;
    units_->OnActionUnitsChanged.Add(this, &FaceEffectController::OnTrackerUpdate);
    units_->OnArkitUnitsUpdated.Add(this, &FaceEffectController::OnArkitUpdate);
    subscribed_ = true;
}

void FaceEffectController::OnDisable() {
    // A wait still pending here would later subscribe a component that is already disabled.
    if (delay_) StopRoutine(delay_);
    if (units_ && subscribed_) {
        units_->OnActionUnitsChanged.Remove(this, &FaceEffectController::OnTrackerUpdate);
        units_->OnArkitUnitsUpdated.Remove(this, &FaceEffectController::OnArkitUpdate);
    }
    subscribed_ = false;
}

// A running deactivation wait would otherwise outlive the effect it belongs to.
void FaceEffectController::OnDestroy() { Effect.CancelWait(); }

// Also changes state: when every action holds, the running count is cleared before Step sees the
// result. An empty list counts as holding.
bool FaceEffectController::TrackerConditionsHold() {
    for (const auto& action : FaceActions)
        if (!action.IsActive(units_ ? units_->GetActionUnitValue(action.Type) : 0)) return false;
    timePassed = NoCount;  // holding again resets a running count
    return true;
}

void FaceEffectController::OnTrackerUpdate() { Step(TrackerConditionsHold()); }

void FaceEffectController::OnArkitUpdate(float mouthOpen, float blink, float frown, float smile, float browsUp) {
    // The first AR update is dropped without reading its values. Re-enabling does not set the flag
    // again, but a clone starts with it set.
    if (initial) {
        initial = false;
        return;
    }
    bool allHold = true;
    for (const auto& action : FaceActions) {
        float input;
        switch (action.Type) {
            case ActionUnitType::JawDrop: input = mouthOpen; break;
            case ActionUnitType::LipStretcherLeft:
            case ActionUnitType::LipStretcherRight: input = smile; break;
            case ActionUnitType::LeftOuterBrowRaiser:
            case ActionUnitType::RightOuterBrowRaiser:
            case ActionUnitType::RightInnerBrowRaiser: input = browsUp; break;
            case ActionUnitType::LeftEyeClosed:
            case ActionUnitType::RightEyeClosed: input = blink; break;
            case ActionUnitType::RotationX:
                input = FaceActionUnitsController::ConvertToUnsignedAngle(transform().eulerAngles().x);
                break;
            default: continue;  // neither holds nor fails
        }
        if (!action.IsARkitActionActive(input)) {
            allHold = false;
            break;
        }
    }
    Step(allHold);
}

void FaceEffectController::Step(bool allHold) {
    if (allHold && !isActivated_) {
        // If Activate returns false the flag stays false, so the next holding update tries again.
        isActivated_ = Effect.Activate(gameObject());
        return;
    }
    if (allHold || !isActivated_) return;
    if (deactivationDelay <= 0) {
        DeactivateEffect();
        return;
    }
    if (timePassed == NoCount) {
        timePassed = 0;  // the first failing update only starts the count
        return;
    }
    // With a delay of 0.5 and frames of 0.2, the first failing update sets 0, the next three reach
    // 0.2, 0.4 and 0.6, and the effect ends on that fourth one.
    timePassed += static_cast<float>(engine::Time::deltaTime());
    if (timePassed >= deactivationDelay) {
        timePassed = NoCount;
        DeactivateEffect();
    }
}

void FaceEffectController::DeactivateEffect() {
    Effect.Deactivate();
    isActivated_ = false;
}

// Only settings are copied. The subscription flag, units reference and count stay at their
// defaults, so the copy subscribes for itself when enabled.
std::unique_ptr<engine::Component> FaceEffectController::Clone() const {
    auto copy = std::make_unique<FaceEffectController>();
    copy->SetEnabled(enabled());
    copy->FaceActions = FaceActions;
    copy->activationDelay = activationDelay;
    copy->deactivationDelay = deactivationDelay;
    copy->Effect = Effect;
    return copy;
}

void FaceEffectController::Remap(const engine::CloneMap& map) {
    map.Remap(Effect.Effect);
    map.Remap(Effect.blockingObject);
}

engine::Routine DestroyAfterDelay::DestroyLater(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // Keep this last: the component belongs to the object being destroyed, so nothing after it may
    // touch members.
    engine::Object::DestroyImmediate(&gameObject());
}

}  // namespace FaceTracker
