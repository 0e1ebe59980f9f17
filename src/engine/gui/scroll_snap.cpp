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
    if (target_ >= pageCount()) GoToScreen(pageCount() - 1);
}

void ScrollSnap::GoToScreen(int n) {
    if (pages_.empty()) return;
    target_ = std::clamp(n, 0, pageCount() - 1);
    settling_ = true;
    OnSelectionChanging.Raise(target_);
}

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
    return std::clamp(static_cast<int>(std::lround(position_)), 0, pageCount() - 1);
}

void ScrollSnap::Update() {
    if (!settling_) return;
    const float goal = static_cast<float>(target_);
    const float step = std::max(0.0f, pagesPerFrame);
    const float distance = goal - position_;
    SetPosition(std::fabs(distance) <= step ? goal : position_ + std::copysign(step, distance));
    if (position_ != goal) {
        OnSelectionChanging.Raise(target_);
        return;
    }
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
        const float offset = (static_cast<float>(i) - position_) * pageSize;
        rect->SetAnchoredPosition(horizontal ? Vector2{offset, 0} : Vector2{0, -offset});
    }
}

}  // namespace engine
