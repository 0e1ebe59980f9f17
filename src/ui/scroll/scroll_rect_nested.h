#pragma once
// A scroll view inside another: a drag that starts mainly along an axis this view does not scroll
// goes, from its beginning to its end, to the outer view; every other drag scrolls this view.

#include <memory>
#include <string>

#include "engine/gui/scroll_rect.h"

class ScrollRectNested : public engine::ScrollRect {
public:
    engine::Ref<engine::ScrollRect> parentScrollRect;

    ScrollRectNested() = default;
    ScrollRectNested(const ScrollRectNested& other) : ScrollRect(other), parentScrollRect(other.parentScrollRect) {}

    // Also stops any motion the outer view still has.
    void SetParentScrollRect(engine::ScrollRect* parent);
    bool routeToParent() const { return routeToParent_; }

    void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ScrollRectNested>(); }
    std::string typeName() const override { return "ScrollRectNested"; }

private:
    bool routeToParent_ = false;
};
