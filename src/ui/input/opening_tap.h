#pragma once
// GlobalEvents raises a tap DelayBetweenTaps after its finger lifted, in the first frame due (one
// more when the due time falls on a frame's edge): a tap raised by then after something opened is
// the tap that opened it.

#include "engine/core/time.h"
#include "ui/input/global_events.h"

inline bool IsOpeningTap(double openedAt) {
    auto* gestures = GlobalEvents::Instance();
    const double delay = gestures ? gestures->DelayBetweenTaps : 0;
    return engine::Time::time() <= openedAt + delay + 2 * engine::Time::deltaTime() + 1e-6;
}
