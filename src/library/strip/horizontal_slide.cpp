/*
 * Moves a rectangle sideways frame by frame in a routine, and optionally brings a second one back
 * to x 0 in step with it.
 */
#include "library/strip/horizontal_slide.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/gui/rect_transform.h"

float SlideFraction(double elapsed, double duration) {
    // Written as a negation so that a NaN duration also counts as finished.
    if (!(duration > 0)) return 1;
    return static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0));
}

void SetAnchoredX(engine::RectTransform& rect, float x) {
    auto p = rect.anchoredPosition();
    rect.SetAnchoredPosition({x, p.y});
}

engine::Routine SlideHorizontally(engine::Ref<engine::RectTransform> rect, float target, double duration,
                                  engine::Ref<engine::RectTransform> content, std::function<void()> onDone) {
    if (rect) {
        const float start = rect->anchoredPosition().x;
        const float contentStart = content ? content->anchoredPosition().x : 0;
        double t = 0;
        auto place = [&](float f) {
            if (rect) SetAnchoredX(*rect, start + (target - start) * f);
            if (content) SetAnchoredX(*content, contentStart * (1 - f));
        };
        if (!(duration > 0)) place(1);
        // The reference is tested again after each frame, since the rectangle may be destroyed
        // during the wait.
        while (rect && t < duration && rect->anchoredPosition().x != target) {
            co_await engine::NextFrame{};
            t += engine::Time::deltaTime();
            place(SlideFraction(t, duration));
        }
    }
    // Runs even when the rectangle is missing or goes away midway, so callers waiting for the end
    // still get it.
    if (onDone) onDone();
}
