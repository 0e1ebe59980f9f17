/*
 * Holds a list of option strings and one chosen index, and builds clickable rows for them while
 * the list is open. Choosing a row goes through SetValue, which clamps, updates the caption and
 * raises the event, and then closes the list. Rows are made afresh by Show and destroyed by Hide,
 * so a change to the options while open simply calls Show again.
 */
#include "engine/gui/dropdown.h"

#include <algorithm>

namespace engine {

// Resets the index to 0 without raising onValueChanged.
void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    if (IsExpanded()) Show();
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    if (IsExpanded()) Show();
    RefreshShownValue();
}

void Dropdown::SetValue(int value) { Set(value, true); }
void Dropdown::SetValueWithoutNotify(int value) { Set(value, false); }

// With three options, 7 becomes index 2 and -1 becomes 0. The caption is refreshed before
// listeners run, so they find the dropdown already up to date.
void Dropdown::Set(int value, bool notify) {
    const int clamped = options_.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
    const bool changed = clamped != value_;
    value_ = clamped;
    RefreshShownValue();
    if (changed && notify) onValueChanged.Raise(value_);
}

void Dropdown::RefreshShownValue() {
    if (captionText) captionText->SetText(options_.empty() ? std::string() : options_[static_cast<size_t>(value_)]);
}

bool Dropdown::IsExpanded() const { return list && list->gameObject().activeSelf(); }

void Dropdown::Show() {
    if (!list || !itemTemplate) return;
    // Rows from an earlier Show go first, otherwise reopening would stack duplicates.
    DestroyRows();
    // The click listeners hold this Ref and test it, because a row's button may be clicked after
    // the dropdown is gone.
    Ref<Dropdown> self(this);
    for (size_t i = 0; i < options_.size(); ++i) {
        GameObject& row = GameObject::Instantiate(*itemTemplate, &list->transform());
        row.SetName("Item " + std::to_string(i));
        if (auto* rect = AsRectTransform(row.transform())) {
            rect->SetAnchorMin({0, 1});
            rect->SetAnchorMax({1, 1});
            rect->SetPivot({0.5f, 1});
            rect->SetSizeDelta({0, itemHeight});
            // Anchored to the top edge with the pivot at the top: at itemHeight 100, row 2 sits at
            // y = -200.
            rect->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        }
        if (auto* label = row.GetComponentInChildren<Text>(true)) label->SetText(options_[i]);
        if (auto* button = row.GetComponentInChildren<Button>(true)) {
            // Captured by value, so each row keeps its own index.
            const int index = static_cast<int>(i);
            button->onClick.Add([self, index] {
                if (!self) return;
                self->SetValue(index);
                self->Hide();
            });
        }
        row.SetActive(true);
        rows_.push_back(&row);
    }
    list->gameObject().SetActive(true);
}

void Dropdown::Hide() {
    DestroyRows();
    if (list) list->gameObject().SetActive(false);
}

void Dropdown::DestroyRows() {
    for (auto& row : rows_)
        if (row) {
            row->SetActive(false);  // gone from taps and look-ups at once
            GameObject::Destroy(row.get());
        }
    rows_.clear();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (!IsActive() || !IsInteractable()) return;
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    if (IsExpanded()) Hide();
}

// The copied rows_ would still refer to the original's rows, and closing the copy would destroy
// them; hence both lists are emptied.
std::unique_ptr<Component> Dropdown::Clone() const {
    auto copy = CloneAs<Dropdown>();
    auto& dropdown = static_cast<Dropdown&>(*copy);
    dropdown.onValueChanged.Clear();
    dropdown.rows_.clear();
    return copy;
}

// Points the copy's references at the cloned counterparts given by the map.
void Dropdown::Remap(const CloneMap& map) {
    Selectable::Remap(map);
    map.Remap(captionText);
    map.Remap(list);
    map.Remap(itemTemplate);
}

}  // namespace engine
