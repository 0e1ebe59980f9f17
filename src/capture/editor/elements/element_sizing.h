#pragma once
// Sizing of a new element from its picture.

#include "engine/core/application.h"
#include "engine/core/transform.h"
#include "engine/gui/rect_transform.h"

// The rectangle of a w x h picture whose longer side is `side`, aspect kept; nothing for an empty
// picture or a transform without a rectangle.
inline void SizeLongSide(engine::Transform& transform, float w, float h, float side) {
    auto* rect = engine::AsRectTransform(transform);
    if (!rect || !(w > 0) || !(h > 0)) return;
    const float width = w > h ? side : side * w / h;
    const float height = w > h ? side * h / w : side;
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}
