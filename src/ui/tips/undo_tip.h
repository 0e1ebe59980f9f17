#pragma once
// The mask builder's undo hint: shown on the first three calls ever, each for autohideDelay seconds.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

class UndoTip : public engine::Component {
public:
    std::string Key = "UndoTip";
    engine::Ref<engine::GameObject> Tips;
    float autohideDelay = 2;

    void ShowTip();
    void HideTip();
    void OnDisable() override;

    std::string typeName() const override { return "UndoTip"; }

private:
    engine::Routine HideLater(int generation);
    void Hide();
    int generation_ = 0;  // a countdown that outlived a hide does nothing
};
