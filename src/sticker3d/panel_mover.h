#pragma once
// Anchor moves of sliding panels: at once, or as a frame-stepped routine whose length follows the
// panel's own span.

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/gui/rect_transform.h"
#include "engine/math/vector.h"

namespace Sticker3D {

class PanelMover {
public:
    static void SetPanelPosition(engine::RectTransform& rect, engine::Vector2 anchorMin, engine::Vector2 anchorMax);
    // Moves both anchors from where they are to the targets, linearly, in |max - min| / range x time
    // seconds (the start's span); a panel whose anchors are equal is set at once. Ends early when
    // the panel goes away.
    static engine::Routine PanelAnimatedCor(engine::Ref<engine::RectTransform> rect, engine::Vector2 anchorMin,
                                            engine::Vector2 anchorMax, float range, float time);
};

}  // namespace Sticker3D
