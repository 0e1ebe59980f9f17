/*
 * Moves a panel by writing its two anchors. The animated routine goes through the same setter for
 * each frame and once more for the exact end.
 */
#include "sticker3d/panel_mover.h"

#include <cmath>

#include "engine/core/time.h"

namespace Sticker3D {

void PanelMover::SetPanelPosition(engine::RectTransform& rect, engine::Vector2 anchorMin, engine::Vector2 anchorMax) {
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
}

engine::Routine PanelMover::PanelAnimatedCor(engine::Ref<engine::RectTransform> rect, engine::Vector2 anchorMin,
                                             engine::Vector2 anchorMax, float range, float time) {
    if (!rect) co_return;
    const engine::Vector2 fromMin = rect->anchorMin(), fromMax = rect->anchorMax();
    const float duration = (fromMax - fromMin).magnitude() / range * time;
    // A span of 1 with range 2 and time 0.5 lasts 0.25 s. Zero range gives infinity or NaN, which
    // skips the loop.
    if (std::isfinite(duration) && duration > 0) {
        for (float elapsed = 0; elapsed < duration;) {
            const float t = elapsed / duration;
            SetPanelPosition(*rect, fromMin + (anchorMin - fromMin) * t, fromMax + (anchorMax - fromMax) * t);
            co_await engine::NextFrame{};
            // The panel may have been destroyed during the wait.
            if (!rect) co_return;
            elapsed += static_cast<float>(engine::Time::deltaTime());
        }
    }
    SetPanelPosition(*rect, anchorMin, anchorMax);
}

}  // namespace Sticker3D
