/*
 * Holds one tab of the search row and reports its tap. Each InitItem overload stores its own kind
 * of callback and shares the rest through SetCommon; ButtonClick then runs whichever is set.
 */
#include "library/search/search_tab_item.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"

void SearchTabItem::Awake() {
    // The flag keeps a second Awake from adding the listener again, which would run the callback
    // twice for each tap.
    if (bound_ || !button) return;
    bound_ = true;
    button->onClick.Add(this, &SearchTabItem::ButtonClick);
}

void SearchTabItem::Remap(const engine::CloneMap& map) {
    map.Remap(button);
    map.Remap(label);
    map.Remap(underline);
}

void SearchTabItem::SetCommon(int newIndex, const std::string& title, Backend::SearchTypes sType,
                              bool interactable) {
    index = newIndex;
    searchType = sType;
    _interactable = interactable;
    if (auto* text = label.get()) {
        text->SetText(title);
        if (!interactable) text->color.a = kDisabledAlpha;
    }
}

void SearchTabItem::InitItem(int newIndex, const std::string& title, TabCallback callback,
                             Backend::SearchTypes sType, bool interactable) {
    onClickCallback = std::move(callback);
    // The other callback is cleared, so that a tab set up again does not also run its former
    // action.
    onClickCallbackSpecial = nullptr;
    SetCommon(newIndex, title, sType, interactable);
}

void SearchTabItem::InitItem(int newIndex, const std::string& title, std::function<void()> callback,
                             Backend::SearchTypes sType, bool interactable) {
    onClickCallbackSpecial = std::move(callback);
    onClickCallback = nullptr;
    SetCommon(newIndex, title, sType, interactable);
}

void SearchTabItem::ButtonClick() {
    // The button stays bound on a disabled tab; this check is what makes its tap do nothing.
    if (!_interactable) return;
    if (onClickCallback) onClickCallback(index, searchType);
    if (onClickCallbackSpecial) onClickCallbackSpecial();
}

void SearchTabItem::Activate(bool active) {
    // Changes the underline only; the search type is switched by the caller.
    if (auto* line = underline.get()) line->SetActive(active);
}
