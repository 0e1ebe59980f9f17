/*
 * Keeps a copy of the newest action-unit values of one face and answers lookups from it or from
 * the object's rotation. Values arrive through the tracker's event while the component is enabled,
 * and those of other faces are dropped. Until the first values are stored, lookups return 0, even
 * for the rotations.
 */
#include "facetracking/effects/face_action_units_controller.h"

#include <cmath>

#include "engine/core/transform.h"
#include "facetracking/tracker/tracker_basic.h"

namespace FaceTracker {

void FaceActionUnitsController::OnEnable() {
    TrackerBasic::OnActionUnits->Add(this, &FaceActionUnitsController::OnActionUnitsUpdated);
}

void FaceActionUnitsController::OnDisable() {
    TrackerBasic::OnActionUnits->Remove(this, &FaceActionUnitsController::OnActionUnitsUpdated);
}

void FaceActionUnitsController::OnActionUnitsUpdated(int faceIndex, const std::vector<float>& values) {
    if (faceIndex != FaceIndex) return;
    // Stored before the event is raised, so a listener that calls GetActionUnitValue reads the new
    // values.
    currActions = values;
    hasActions = true;
    OnActionUnitsChanged.Raise();
}

float FaceActionUnitsController::GetActionUnitValue(ActionUnitType type) const {
    if (!hasActions) return 0;
    const int t = static_cast<int>(type);
    // With 23 values, JawDrop (4) reads index 3, and RotationX (24) exceeds the count and goes on
    // to the rotation below. None (0) passes this test but gives index -1, hence 0.
    if (static_cast<int>(currActions.size()) >= t) {
        int index = t - 1;
        return index >= 0 && index < static_cast<int>(currActions.size()) ? currActions[static_cast<size_t>(index)] : 0;
    }
    engine::Vector3 e = transform().eulerAngles();
    switch (type) {
        case ActionUnitType::RotationX: return ConvertToUnsignedAngle(e.x);
        case ActionUnitType::RotationY: return ConvertToUnsignedAngle(e.y);
        case ActionUnitType::RotationZ: return ConvertToUnsignedAngle(e.z);
        default: return 0;
    }
}

void FaceActionUnitsController::ARKitActionUnitsUpdated(float mouthOpen, float blink, float frown, float smile,
                                                        float browsUp) {
    OnArkitUnitsUpdated.Raise(mouthOpen, blink, frown, smile, browsUp);
}

float FaceActionUnitsController::ConvertToUnsignedAngle(float angle) {
    float a = std::fmod(angle, 360.0f);
    // The remainder keeps the sign of the angle: -30 becomes 330, and 370 becomes 10.
    return a < 0 ? a + 360.0f : a;
}

// The clone starts without values or listeners and subscribes to the tracker through its own
// OnEnable.
std::unique_ptr<engine::Component> FaceActionUnitsController::Clone() const {
    auto copy = std::make_unique<FaceActionUnitsController>();
    copy->FaceIndex = FaceIndex;
    copy->NoseWrinkles = NoseWrinkles;
    return copy;
}

}  // namespace FaceTracker
