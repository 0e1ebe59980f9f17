/*
 * Ties a slider to one condition's threshold inside a live watcher. Initialize stores the watcher
 * and index and fills the slider and labels; later slider changes arrive in ValueUpdateHandler,
 * which writes them straight into the watcher's own entry. The listener is attached only between
 * OnEnable and OnDisable.
 */
#include "facetracking/calibration/face_animation_action_ui_controller.h"

#include <sstream>

#include "facetracking/calibration/action_unit_ranges.h"

namespace FaceTracker {
namespace {
std::string ValueLabel(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
}  // namespace

// Looks the entry up again on each use and gives null for a lost watcher or an index out of range.
// The pointer leads into the FaceActions vector, so it must not be kept across a change of that
// vector.
FaceAnimationAction* FaceAnimationActionUiController::Condition() const {
    if (!faceEffectController) return nullptr;
    auto& actions = faceEffectController->FaceActions;
    if (faceAnimationActionIndex < 0 || faceAnimationActionIndex >= static_cast<int>(actions.size())) return nullptr;
    return &actions[faceAnimationActionIndex];
}

void FaceAnimationActionUiController::Initialize(FaceEffectController* watcher, int conditionIndex) {
    faceEffectController = watcher;
    faceAnimationActionIndex = conditionIndex;
    const FaceAnimationAction* condition = Condition();
    if (!condition) return;
    const auto range = ActionUnitsMinMax(condition->Type);
    if (valueSlider) {
        // While the range changes, the slider may report a value clamped to the new limits; the
        // flag makes ValueUpdateHandler ignore it, so the stored threshold is not overwritten.
        initializing_ = true;
        valueSlider->SetMinValue(range.min);
        valueSlider->SetMaxValue(range.max);
        valueSlider->SetValueWithoutNotify(condition->Value);
        initializing_ = false;
    }
    if (valueText) valueText->SetText(ValueLabel(condition->Value));
    if (actionUnitTypeText) actionUnitTypeText->SetText(ActionUnitTypeName(condition->Type));
    if (conditionTypeText) conditionTypeText->SetText(ConditionTypeName(condition->Condition));
}

void FaceAnimationActionUiController::ValueUpdateHandler(float value) {
    if (initializing_) return;
    if (valueText) valueText->SetText(ValueLabel(value));
    if (auto* condition = Condition()) condition->Value = value;
}

void FaceAnimationActionUiController::OnEnable() {
    if (valueSlider) valueSlider->onValueChanged.Add(this, &FaceAnimationActionUiController::ValueUpdateHandler);
}

void FaceAnimationActionUiController::OnDisable() {
    if (valueSlider) valueSlider->onValueChanged.Remove(this, &FaceAnimationActionUiController::ValueUpdateHandler);
}

// Passes each reference through the clone map, so a copied row can use its own slider and labels
// instead of the template's. A new reference field has to be added here too.
void FaceAnimationActionUiController::Remap(const engine::CloneMap& map) {
    map.Remap(actionUnitTypeText);
    map.Remap(conditionTypeText);
    map.Remap(valueText);
    map.Remap(valueSlider);
    map.Remap(faceEffectController);
}

}  // namespace FaceTracker
