#pragma once
// The rotation hint arrows' switches: raised by the rotation gizmo, heard by the hint panel.

#include "engine/core/event.h"

class RotationPanelTips {
public:
    static inline engine::StaticEvent<> ShowRotationTips;
    static inline engine::StaticEvent<> HideRotationTips;
};
