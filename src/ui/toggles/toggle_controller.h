#pragma once
// The switch look of a toggle: the knob slides between two anchor pairs and the background fades
// in and out over animationTime when the toggle changes; enabling shows the state at once.

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/toggle.h"
#include "engine/math/vector.h"

namespace UI {

class ToggleController : public engine::Component {
public:
    engine::Ref<engine::Image> backgroundImg;
    engine::Ref<engine::RectTransform> checkmark;
    engine::Vector2 minDeactivatedAnchor{0.1f, 0.12f};
    engine::Vector2 maxDeactivatedAnchor{0.59f, 0.88f};
    engine::Vector2 minActivatedAnchor{0.41f, 0.12f};
    engine::Vector2 maxActivatedAnchor{0.9f, 0.88f};
    float animationTime = 0.3f;

    void OnEnable() override;
    void OnDisable() override;
    void SetToggleUI(bool isActive, bool inFrame);

    std::string typeName() const override { return "UI.ToggleController"; }

private:
    engine::Toggle* TheToggle();
    engine::Image* CheckmarkImg();
    engine::Routine ApplyNextFrame();
    engine::Routine StateChange(bool isActive, float time);
    void ValueChanged(bool isOn) { SetToggleUI(isOn, false); }
    // Anchors and background alpha at share t of the way from off (0) to on (1).
    void ApplyShare(float t);
    void RefreshKnob();

    engine::RoutineHandle onEnableCoroutine, stateChangeCoroutine;
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::Image> checkmarkImg;
    bool listening_ = false;
};

}  // namespace UI
