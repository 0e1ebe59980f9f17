/*
 * Runs one selectable entry of a clip list. Init fills in the name, callback and index, Awake
 * connects the button to Clicked, and Activate recolours the entry and toggles its marks. The
 * title keeps the name from Init even while it is hidden behind the edit field, so Clicked and
 * GetAnimationName can return different texts.
 */
#include "sticker3d/animation_item.h"

namespace Sticker3D {

void AnimationItem::Awake() {
    // The flag keeps a repeated Awake from adding a second handler, and lets OnDestroy remove only
    // what was added.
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
    if (customInput) {
        if (title) title->gameObject().SetActive(false);
        customInput->SetValue(name);
    }
    if (selectedIcon) selectedIcon->gameObject().SetActive(false);
}

void AnimationItem::Activate(bool active) {
    active_ = active;
    const engine::Color color = active ? activeColor : inactiveColor;
    if (title) title->color = color;
    if (ititle) ititle->color = color;
    if (outline) outline->SetEnabled(active);
    if (selectedIcon) selectedIcon->gameObject().SetActive(active);
}

std::string AnimationItem::GetAnimationName() const {
    if (customInput) {
        std::string typed = customInput->GetValue();
        if (!typed.empty()) return typed;
    }
    return title ? title->text() : std::string();
}

// A tap reports the name given to Init, so an edited name never changes which clip plays.
void AnimationItem::Clicked() {
    if (onClickAction_) onClickAction_(title ? title->text() : std::string(), index_);
}

// The callback, index and the active and bound flags stay at their defaults, so a copy connects
// its own button in Awake and needs its own Init before a tap reports anything.
std::unique_ptr<engine::Component> AnimationItem::Clone() const {
    auto copy = std::make_unique<AnimationItem>();
    copy->title = title;
    copy->ititle = ititle;
    copy->outline = outline;
    copy->button = button;
    copy->customInput = customInput;
    copy->selectedIcon = selectedIcon;
    copy->activeColor = activeColor;
    copy->inactiveColor = inactiveColor;
    return copy;
}

void AnimationItem::Remap(const engine::CloneMap& map) {
    map.Remap(title);
    map.Remap(ititle);
    map.Remap(outline);
    map.Remap(button);
    map.Remap(customInput);
    map.Remap(selectedIcon);
}

}  // namespace Sticker3D
