/*
 * Lets a scroll area inside another pass on drags along an axis it does not scroll. The choice is
 * made once, when the drag begins, and holds until it ends, so one scroll area receives the whole
 * drag.
 */
#include "ui/scroll/scroll_rect_nested.h"

#include <cmath>

#include "engine/core/clone_map.h"

void ScrollRectNested::Remap(const engine::CloneMap& map) {
    ScrollRect::Remap(map);
    // Points a copy at the parent's copy when both were cloned together.
    map.Remap(parentScrollRect);
}

void ScrollRectNested::SetParentScrollRect(engine::ScrollRect* parent) {
    parentScrollRect = parent;
    if (!parent) return;
    // A parent assigned after the press has missed this call, so it gets one with a fresh
    // left-button event.
    engine::PointerEventData fresh;
    fresh.button = engine::PointerEventData::InputButton::Left;
    parent->OnInitializePotentialDrag(fresh);
}

void ScrollRectNested::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
    // Both are prepared, as the drag's direction is not known yet.
    if (auto* parent = parentScrollRect.get()) parent->OnInitializePotentialDrag(eventData);
    ScrollRect::OnInitializePotentialDrag(eventData);
}

void ScrollRectNested::OnBeginDrag(engine::PointerEventData& eventData) {
    const float dx = std::abs(eventData.delta.x), dy = std::abs(eventData.delta.y);
    // With horizontal scrolling off, a first movement of (8, 3) goes to the parent and (3, 8)
    // stays here; equal parts stay here too.
    if ((!horizontal && dx > dy) || (!vertical && dx < dy)) {
        routeToParent_ = true;
        // Without a parent the routed drag is simply dropped.
        if (auto* parent = parentScrollRect.get()) parent->OnBeginDrag(eventData);
        return;
    }
    routeToParent_ = false;
    ScrollRect::OnBeginDrag(eventData);
}

void ScrollRectNested::OnDrag(engine::PointerEventData& eventData) {
    if (routeToParent_) {
        if (auto* parent = parentScrollRect.get()) parent->OnDrag(eventData);
        return;
    }
    ScrollRect::OnDrag(eventData);
}

void ScrollRectNested::OnEndDrag(engine::PointerEventData& eventData) {
    if (routeToParent_) {
        if (auto* parent = parentScrollRect.get()) parent->OnEndDrag(eventData);
    } else {
        ScrollRect::OnEndDrag(eventData);
    }
    // Reset after the end is delivered, since the flag picks who receives it.
    routeToParent_ = false;
}
