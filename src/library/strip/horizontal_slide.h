#pragma once
// A slide of a layout rectangle along x over a time, keeping its y: every frame the position is
// start + (target - start) * min(max(t / duration, 0), 1). A duration of 0 or less moves at once.
// `content`, when given, slides with the same fraction from its own x to 0.

#include <functional>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class RectTransform;
}

float SlideFraction(double elapsed, double duration);
void SetAnchoredX(engine::RectTransform& rect, float x);

// Ends when the time is up or the rectangle is at `target` (checked before the first movement too),
// then calls `onDone`.
engine::Routine SlideHorizontally(engine::Ref<engine::RectTransform> rect, float target, double duration,
                                  engine::Ref<engine::RectTransform> content, std::function<void()> onDone);
