/*
 * Reaches the layout and the hit test through rectTransform(), so on an object without a
 * RectTransform Raycast is false and SetLayoutDirty, which enabling and disabling also call, does
 * nothing.
 */
#include "engine/gui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/gui/canvas.h"
#include "engine/gui/layout_rebuilder.h"
#include "engine/gui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return AsRectTransform(transform()); }

Canvas* Graphic::canvas() const { return FindCanvasAbove(gameObject()); }

bool Graphic::Raycast(Vector2 screenPoint) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screenPoint);
}

void Graphic::SetLayoutDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

}  // namespace engine
