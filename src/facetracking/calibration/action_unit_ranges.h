#pragma once
// Slider ranges of the tracker's action units, and the display names of condition and effect kinds.

#include <string>

#include "facetracking/effects/effect_activator.h"
#include "facetracking/effects/face_action_types.h"

namespace FaceTracker {

struct ActionUnitRange {
    float min = 0;
    float max = 360;
};

// The range the tracker's unit 1..23 really takes; 0..360 for any other type.
ActionUnitRange ActionUnitsMinMax(ActionUnitType type);

// Enumerator names; a value without a name is shown as its number.
std::string ActionUnitTypeName(ActionUnitType type);
std::string ConditionTypeName(ConditionType type);
std::string EffectTypeName(EffectType type);

}  // namespace FaceTracker
