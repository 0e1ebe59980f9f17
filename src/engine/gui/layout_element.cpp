/*
 * Works out the size an object asks for on an axis from its active layout elements, and marks the
 * layout for a rebuild when a hand-set size changes. The size queries share one lookup that falls
 * back to 0. Nothing is cached, so each query walks the components again.
 */
#include "engine/gui/layout_element.h"

#include <algorithm>
#include <climits>

#include "engine/core/game_object.h"
#include "engine/gui/layout_rebuilder.h"
#include "engine/gui/rect_transform.h"

namespace engine {

void LayoutElement::SetDirty() {
    if (auto* rt = AsRectTransform(transform())) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// The highest priority wins, and among equals the largest value. A negative value means unset and
// is skipped before it can claim its priority: a minWidth of 50 at priority 1 beats 120 at
// priority 0, but -1 at priority 1 leaves 120.
float LayoutUtility::GetLayoutProperty(const RectTransform& rect, float (ILayoutElement::*property)() const,
                                       float fallback) {
    float value = fallback;
    int maxPriority = INT_MIN;
    for (const auto& c : rect.gameObject().components()) {
        auto* element = dynamic_cast<ILayoutElement*>(c.get());
        if (!element || !c->isActiveAndEnabled()) continue;
        int priority = element->layoutPriority();
        if (priority < maxPriority) continue;
        float v = (element->*property)();
        if (v < 0) continue;
        if (priority > maxPriority) {
            value = v;
            maxPriority = priority;
        } else if (v > value) {
            value = v;
        }
    }
    return value;
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return GetLayoutProperty(rect, axis == 0 ? &ILayoutElement::minWidth : &ILayoutElement::minHeight, 0);
}

// A minimum of 80 with a preferred size of 50 gives 80.
float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    return std::max(
        GetMinSize(rect, axis),
        GetLayoutProperty(rect,
                          axis == 0 ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return GetLayoutProperty(rect,
                             axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight, 0);
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    for (const auto& c : rect.gameObject().components()) {
        auto* ignorer = dynamic_cast<ILayoutIgnorer*>(c.get());
        if (ignorer && c->isActiveAndEnabled() && ignorer->ignoreLayout()) return true;
    }
    return false;
}

}  // namespace engine
