#pragma once
// Keeps the latest action-unit values of one face slot for the mask it sits on.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "facetracking/effects/face_action_types.h"

namespace FaceTracker {

class FaceActionUnitsController : public engine::Component {
public:
    int FaceIndex = 0;
    float NoseWrinkles = 0;  // shown in the editor only
    engine::Event<> OnActionUnitsChanged;
    // Mouth open, blink, frown, smile, raised brows.
    engine::Event<float, float, float, float, float> OnArkitUnitsUpdated;
    std::vector<float> currActions;
    bool hasActions = false;

    void OnEnable() override;
    void OnDisable() override;

    void OnActionUnitsUpdated(int faceIndex, const std::vector<float>& values);
    float GetActionUnitValue(ActionUnitType type) const;
    void ARKitActionUnitsUpdated(float mouthOpen, float blink, float frown, float smile, float browsUp);
    void SetFaceIndex(int index) { FaceIndex = index; }
    static float ConvertToUnsignedAngle(float angle);

    std::unique_ptr<Component> Clone() const override;
};

}  // namespace FaceTracker
