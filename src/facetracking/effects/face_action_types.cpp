/*
 * Tests a value against a condition's threshold with strict comparisons, so a value equal to the
 * threshold is not active.
 */
#include "facetracking/effects/face_action_types.h"

#include <stdexcept>

namespace FaceTracker {
namespace {
bool Compare(ConditionType condition, float threshold, float value) {
    switch (condition) {
        case ConditionType::None: return false;
        case ConditionType::BiggerThan: return threshold < value;
        case ConditionType::SmallerThan: return value < threshold;
    }
    throw std::invalid_argument("unknown condition type");
}
}  // namespace

bool FaceAnimationAction::IsActive(float value) const { return Compare(Condition, Value, value); }

bool FaceAnimationAction::IsARkitActionActive(float value) const {
    // Zero counts as unset: ARkitValue 0 with Value 0.4 gives 0.4, and both at 0 give 0.1.
    float threshold = ARkitValue != 0 ? ARkitValue : (Value != 0 ? Value : 0.1f);
    return Compare(Condition, threshold, value);
}

}  // namespace FaceTracker
