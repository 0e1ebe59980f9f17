/*
 * Ties one clip's title, button and active look together. Awake binds the click, Init stores the
 * action and index, and a tap then reports the title's current text with that index. Activate
 * changes only the look and the flag, so whoever owns the items decides which one is picked.
 */
#include "arworld/animation/animation_item.h"

namespace ARTracking {

void AnimationItem::Awake() {
    // bound_ keeps a repeated Awake from adding a second listener, which would report each tap
    // twice.
    if (button && !bound_) {
        button->onClick.Add(this, &AnimationItem::Clicked);
        bound_ = true;
    }
}

void AnimationItem::OnDestroy() {
    if (button && bound_) button->onClick.Remove(this, &AnimationItem::Clicked);
    bound_ = false;
}

void AnimationItem::Init(const std::string& name, TapAction action, int index) {
    onClickAction_ = std::move(action);
    index_ = index;
    if (title) title->SetText(name);
    if (selectedIcon) selectedIcon->gameObject().SetActive(false);
}

void AnimationItem::Activate(bool active) {
    active_ = active;
    if (title) title->color = active ? activeColor : inactiveColor;
    if (outline) outline->SetEnabled(active);
    if (selectedIcon) selectedIcon->gameObject().SetActive(active);
}

std::string AnimationItem::GetAnimationName() const { return title ? title->text() : std::string(); }

void AnimationItem::Clicked() {
    if (onClickAction_) onClickAction_(GetAnimationName(), index_);
}

// The action, index and bound_ are left out: a copy starts unbound, binds its own button in Awake
// and needs its own Init.
std::unique_ptr<engine::Component> AnimationItem::Clone() const {
    auto copy = std::make_unique<AnimationItem>();
    copy->title = title;
    copy->outline = outline;
    copy->button = button;
    copy->selectedIcon = selectedIcon;
    copy->activeColor = activeColor;
    copy->inactiveColor = inactiveColor;
    return copy;
}

void AnimationItem::Remap(const engine::CloneMap& map) {
    map.Remap(title);
    map.Remap(outline);
    map.Remap(button);
    map.Remap(selectedIcon);
}

}  // namespace ARTracking
