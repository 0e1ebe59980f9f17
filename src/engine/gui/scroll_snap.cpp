/*
 * Lays pages out around position_, a fractional index, and moves it towards the whole number
 * target_. GoToScreen only picks the target and announces it; Update does the stepping and reports
 * the page once it is reached. A drag takes over position_ and stops the settling, and its release
 * chooses a page and starts it again. SetPosition lays the pages out after each change, which
 * keeps them in step with position_.
 */
#include "engine/gui/scroll_snap.h"

#include <algorithm>
#include <cmath>

namespace engine {

RectTransform* ScrollSnap::Content() {
    if (content) return content.get();
    return AsRectTransform(transform());
}

void ScrollSnap::AddChild(GameObject& page) {
    if (RectTransform* parent = Content()) page.transform().SetParent(parent);
    pages_.emplace_back(&page);
    Layout();
}

void ScrollSnap::RemoveLast() {
    if (pages_.empty()) return;
    if (GameObject* last = pages_.back().get()) Object::Destroy(last);
    pages_.pop_back();
    // GoToScreen does nothing on an empty list, so the starting state is restored by hand here.
    if (pages_.empty()) {
        target_ = 0;
        rested_ = -1;
        settling_ = false;
        SetPosition(0);
        return;
    }
    if (target_ >= pageCount()) GoToScreen(pageCount() - 1);
}

void ScrollSnap::GoToScreen(int n) {
    if (pages_.empty()) return;
    target_ = std::clamp(n, 0, pageCount() - 1);
    settling_ = true;
    OnSelectionChanging.Raise(target_);
}

// Counts from the target, not from the visible position, so quick repeated calls each go a page
// further. Wrapping from the last page to the first slides back across the pages between them.
int ScrollSnap::NextScreen() {
    if (pages_.empty()) return 0;
    int next = target_ + 1;
    if (next >= pageCount()) next = loop ? 0 : pageCount() - 1;
    GoToScreen(next);
    return target_;
}

int ScrollSnap::PreviousScreen() {
    if (pages_.empty()) return 0;
    int previous = target_ - 1;
    if (previous < 0) previous = loop ? pageCount() - 1 : 0;
    GoToScreen(previous);
    return target_;
}

int ScrollSnap::NearestPage() const {
    if (pages_.empty()) return 0;
    // The clamp matters for looping lists, where a drag can leave position_ up to half a page
    // outside the list.
    return std::clamp(static_cast<int>(std::lround(position_)), 0, pageCount() - 1);
}

bool ScrollSnap::PointerAlong(Vector2 screen, float& along) {
    auto* rect = AsRectTransform(transform());
    Vector2 local;
    if (!rect || !rect->ScreenPointToLocalPoint(screen, local)) return false;
    along = horizontal ? local.x : local.y;
    return true;
}

void ScrollSnap::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || pages_.empty()) return;
    // From where the finger went down, so the drag threshold's pixels are not lost.
    if (!PointerAlong(eventData.pressPosition, dragStartPointer_)) return;
    dragStartPosition_ = position_;
    dragging_ = true;
    settling_ = false;
}

void ScrollSnap::OnDrag(PointerEventData& eventData) {
    float along = 0;
    if (!dragging_ || pageSize <= 0 || !PointerAlong(eventData.position, along)) return;
    // Pages run right along x and down along y: a finger moving left or up brings the next page.
    const float moved = (along - dragStartPointer_) / pageSize;
    // With pageSize 100, a finger moving 40 left gives moved -0.4 and advances the position by
    // 0.4; in a vertical list, moving 40 up does the same.
    const float position = dragStartPosition_ + (horizontal ? -moved : moved);
    // A looping list lets the finger pull half a page past either end, so the swipe can wrap.
    const float overshoot = loop ? 0.5f : 0.0f;
    SetPosition(std::clamp(position, -overshoot, static_cast<float>(pageCount() - 1) + overshoot));
    OnSelectionChanging.Raise(NearestPage());
}

void ScrollSnap::OnEndDrag(PointerEventData&) {
    if (!dragging_) return;
    dragging_ = false;
    const float moved = position_ - dragStartPosition_;
    const int from = static_cast<int>(std::lround(dragStartPosition_));
    if (std::fabs(moved) < swipeThreshold) {
        GoToScreen(NearestPage());
        return;
    }
    // At least one page on in the drag's direction, more when the finger carried it further.
    const int nearest = NearestPage();
    // The drag may have interrupted a move to another page, so stepping must count from the page
    // where it began.
    target_ = from;
    // From page 1, a drag of 0.3 still has page 1 nearest, so it steps on to page 2; a drag of 1.8
    // goes straight to page 3.
    if (moved > 0)
        nearest > from ? GoToScreen(nearest) : (void)NextScreen();
    else
        nearest < from ? GoToScreen(nearest) : (void)PreviousScreen();
}

void ScrollSnap::OnDisable() {
    if (!dragging_) return;
    dragging_ = false;
    // Treats the interrupted drag as released, without the swipe rule; Update carries out the
    // settling.
    GoToScreen(NearestPage());
}

void ScrollSnap::Update() {
    if (!settling_ || dragging_) return;
    const float goal = static_cast<float>(target_);
    const float step = std::max(0.0f, pagesPerFrame);
    const float distance = goal - position_;
    // The last step lands exactly on the goal, which the equality test below relies on. At 0.25
    // per frame one page takes four frames.
    SetPosition(std::fabs(distance) <= step ? goal : position_ + std::copysign(step, distance));
    if (position_ != goal) {
        OnSelectionChanging.Raise(target_);
        return;
    }
    // State is settled before the event, so a listener can start a new move with GoToScreen.
    // Falling back to the page last rested on raises nothing.
    settling_ = false;
    if (rested_ != target_) {
        rested_ = target_;
        OnSelectionPageChanged.Raise(target_);
    }
}

void ScrollSnap::SetPosition(float position) {
    position_ = position;
    Layout();
}

void ScrollSnap::Layout() {
    for (size_t i = 0; i < pages_.size(); ++i) {
        GameObject* page = pages_[i].get();
        RectTransform* rect = page ? AsRectTransform(page->transform()) : nullptr;
        if (!rect) continue;
        // At position 1.25 with pageSize 100, page 2 sits at 75, or at -75 in a vertical list. A
        // destroyed page keeps its slot, leaving a gap.
        const float offset = (static_cast<float>(i) - position_) * pageSize;
        rect->SetAnchoredPosition(horizontal ? Vector2{offset, 0} : Vector2{0, -offset});
    }
}

std::unique_ptr<Component> ScrollSnap::Clone() const {
    // Copied field by field, so listeners and a running drag or settling stay behind; a new
    // setting must be added here.
    auto copy = std::make_unique<ScrollSnap>();
    copy->horizontal = horizontal;
    copy->loop = loop;
    copy->pageSize = pageSize;
    copy->pagesPerFrame = pagesPerFrame;
    copy->swipeThreshold = swipeThreshold;
    copy->content = content;
    copy->pages_ = pages_;
    copy->position_ = position_;
    copy->target_ = target_;
    copy->rested_ = rested_;
    return copy;
}

void ScrollSnap::Remap(const CloneMap& map) {
    map.Remap(content);
    for (auto& page : pages_) map.Remap(page);
}

}  // namespace engine
