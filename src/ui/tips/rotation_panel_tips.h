#pragma once
// The rotation arrows of the AR placement: shown on ShowRotationTips for 20 seconds, hidden on
// HideRotationTips.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

class RotationPanelTips : public engine::Component {
public:
    static constexpr float kShowSeconds = 20;
    static inline engine::StaticEvent<> ShowRotationTips;
    static inline engine::StaticEvent<> HideRotationTips;

    engine::Ref<engine::GameObject> arrows;

    void Awake() override;
    void OnDisable() override;
    void ShowTip();
    void HideTip();

    std::string typeName() const override { return "RotationPanelTips"; }

private:
    engine::Routine Countdown();
    engine::RoutineHandle countdownC;
};
