/*
 * Applies one gesture step at a time to an element's transform. Each function reads the current
 * position, scale, rotation or size, works out the new value and writes it back, so steps
 * accumulate in the transform and no state is kept here. Steps that are not finite are dropped
 * first.
 */
#include "capture/editor/elements/element_gestures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/gui/rect_transform.h"
#include "engine/math/quaternion.h"

namespace editor_gestures {

void Move(engine::Transform& transform, engine::Vector2 delta) {
    // std::clamp passes NaN through, so a bad delta would otherwise stay in the position for good.
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    const float halfW = static_cast<float>(engine::Screen::width()) / 2;
    const float halfH = static_cast<float>(engine::Screen::height()) / 2;
    const engine::Vector3 p = transform.localPosition();
    transform.SetLocalPosition({std::clamp(p.x + delta.x, -halfW, halfW), std::clamp(p.y + delta.y, -halfH, halfH), 0});
}

void Pinch(engine::Transform& transform, float delta, const Limits& limits) {
    if (!std::isfinite(delta)) return;
    const float x = transform.localScale().x;
    float scale = x;
    // Exactly at a limit, a step away from the range matches no branch and leaves the scale alone.
    if ((limits.minScale < x && x < limits.maxScale) || (delta > 0 && x <= limits.minScale) ||
        (delta < 0 && x >= limits.maxScale))
        scale = x + delta * static_cast<float>(limits.scaleSpeed);
    else if (delta < 0 && x < limits.minScale)
        scale = limits.minScale;
    else if (delta > 0 && x > limits.maxScale)
        scale = limits.maxScale;
    else
        return;
    // With limits 0.1 to 13, a scale of 0.12 and a step of -0.5 give -0.38, raised here to 0.01;
    // the next inward pinch then sets 0.1.
    scale = std::max(scale, kLeastScale);
    transform.SetLocalScale({scale, scale, scale});
}

void Twist(engine::Transform& transform, float angle, const Limits& limits) {
    if (!std::isfinite(angle)) return;
    // At rotationSpeed 1 an angle of 10 turns the element by -60 degrees.
    const float turn = -(360.0f / 60.0f) * static_cast<float>(limits.rotationSpeed) * angle;
    transform.SetLocalRotation(transform.localRotation() * engine::Quaternion::Euler(0, 0, turn));
}

void PinchWidth(engine::Transform& transform, float pinch) {
    auto* rect = engine::AsRectTransform(transform);
    if (!rect || !std::isfinite(pinch)) return;
    const engine::Rect r = rect->rect();
    // The width is the divisor of the aspect below.
    if (r.width <= 0) return;
    const float W = static_cast<float>(engine::Screen::width());
    const float width = std::clamp(r.width + pinch * 128, W / 8, W);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    // Uses the size read before the width changed: on a 1080 wide screen, 400 x 200 with a pinch
    // of 1 becomes 528 x 264.
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, width * r.height / r.width);
}

}  // namespace editor_gestures
