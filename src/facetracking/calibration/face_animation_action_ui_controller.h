#pragma once
// One condition row of the calibration panel: a slider over the unit's range that replaces the
// condition's threshold in the live watcher.

#include "engine/core/component.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "facetracking/effects/face_effect_controller.h"

namespace FaceTracker {

class FaceAnimationActionUiController : public engine::Component {
public:
    engine::Ref<engine::Text> actionUnitTypeText;
    engine::Ref<engine::Text> conditionTypeText;
    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::Slider> valueSlider;
    engine::Ref<FaceEffectController> faceEffectController;
    int faceAnimationActionIndex = 0;

    void Initialize(FaceEffectController* watcher, int conditionIndex);
    void ValueUpdateHandler(float value);

    void OnEnable() override;
    void OnDisable() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<FaceAnimationActionUiController>(); }
    std::string typeName() const override { return "FaceAnimationActionUiController"; }

private:
    FaceAnimationAction* Condition() const;
    bool initializing_ = false;
};

}  // namespace FaceTracker
