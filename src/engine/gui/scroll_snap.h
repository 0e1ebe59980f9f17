#pragma once
// A list of pages laid side by side (horizontally or vertically) in its content rectangle, one
// page wide each, that settles on one page at a time. Moving to a page slides the content towards
// it by a fixed share of a page per frame, so the settling is the same under any fixed step;
// OnSelectionChanging is raised each frame while it moves and OnSelectionPageChanged once it
// rests on another page. A finger drags the content along the list; on release a drag of at least
// swipeThreshold pages goes on to the neighbouring page in its direction, a shorter one settles on
// the nearest page.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/gui/event_interfaces.h"
#include "engine/gui/rect_transform.h"

namespace engine {

class ScrollSnap : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    bool horizontal = true;
    bool loop = false;            // next past the last page goes to the first, and back
    float pageSize = 100;         // the distance between pages, in the content's units
    float pagesPerFrame = 0.25f;  // the settling speed
    float swipeThreshold = 0.15f;  // pages a drag must cover to turn the page
    Ref<RectTransform> content;   // the pages' parent; the component's own rectangle when unset

    Event<int> OnSelectionChanging;     // the page being moved to
    Event<int> OnSelectionPageChanged;  // the page rested on

    int pageCount() const { return static_cast<int>(pages_.size()); }
    // The page objects, first to last (none for a page destroyed elsewhere).
    const std::vector<Ref<GameObject>>& pages() const { return pages_; }
    // Puts the object at the end of the list.
    void AddChild(GameObject& page);
    // Takes the last page off the list (and destroys it); nothing on an empty list.
    void RemoveLast();
    // Starts moving to page n, held within the list.
    void GoToScreen(int n);
    // The index moved to; with loop the ends wrap, else they hold.
    int NextScreen();
    int PreviousScreen();
    // The page the list rests on or is moving to.
    int CurrentPage() const { return target_; }
    // The page nearest to where the content is now.
    int NearestPage() const;
    // Where the content is, in pages from the first.
    float position() const { return position_; }
    bool settling() const { return settling_; }
    bool dragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnDisable() override;
    void Update() override;
    std::unique_ptr<Component> Clone() const override;
    void Remap(const CloneMap& map) override;
    std::string typeName() const override { return "ScrollSnap"; }

private:
    RectTransform* Content();
    void Layout();
    void SetPosition(float position);
    // The pointer along the list's axis in the list's own units, or false off its plane.
    bool PointerAlong(Vector2 screen, float& along);

    std::vector<Ref<GameObject>> pages_;
    float position_ = 0;  // in pages
    int target_ = 0;
    int rested_ = -1;
    bool settling_ = false;
    bool dragging_ = false;
    float dragStartPointer_ = 0;
    float dragStartPosition_ = 0;
};

}  // namespace engine
