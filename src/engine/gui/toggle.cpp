/*
 * Toggles and their group keep each other in step. A change goes through Toggle::Set, which calls
 * the group's NotifyToggleOn, which in turn calls Set on the other members. Only active toggles
 * are registered: enabling joins the group and disabling leaves it, while group_ remembers the
 * choice.
 */
#include "engine/gui/toggle.h"

#include <algorithm>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool sendCallback) {
    // Also ends the recursion through the group, as members already off return here without an
    // event.
    if (isOn_ == on) return;
    // Stored before the group is asked, because AnyTogglesOn reads it. Members being switched off
    // then find the new one on and stay off, while the last one on finds none and is put back on.
    isOn_ = on;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && IsActive()) {
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(*this, sendCallback);
        }
    }
    // Passes the stored value rather than the argument, since the group step may have changed it
    // back.
    if (sendCallback) onValueChanged.Raise(isOn_);
}

ToggleGroup* Toggle::group() const { return group_.get(); }

void Toggle::SetGroup(ToggleGroup* group) { ChangeGroup(group, true); }

void Toggle::ChangeGroup(ToggleGroup* group, bool keep) {
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(*this);
    // Without keep only the registration changes, so OnEnable can rejoin the group that OnDisable
    // left.
    if (keep) group_ = Ref<ToggleGroup>(group);
    if (group && IsActive()) {
        group->RegisterToggle(*this);
        // A toggle that joins while on wins over the members already there.
        if (isOn_) group->NotifyToggleOn(*this);
    }
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ChangeGroup(group_.get(), false);
}

void Toggle::OnDisable() {
    ChangeGroup(nullptr, false);
    Selectable::OnDisable();
}

std::unique_ptr<Component> Toggle::Clone() const {
    auto copy = CloneAs<Toggle>();
    static_cast<Toggle&>(*copy).onValueChanged.Clear();
    return copy;
}

void Toggle::Remap(const CloneMap& map) {
    Selectable::Remap(map);
    map.Remap(group_);
}

// The loops run over this separate list, so a listener that registers or unregisters a toggle does
// not upset their iteration.
std::vector<Toggle*> ToggleGroup::Members() const {
    std::vector<Toggle*> out;
    for (const auto& ref : toggles_)
        if (ref) out.push_back(ref.get());
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    auto members = Members();
    if (std::find(members.begin(), members.end(), &toggle) == members.end()) {
        Log::Error("ToggleGroup '" + gameObject().name() + "': toggle '" + toggle.gameObject().name() +
                   "' is not in the group");
        return;
    }
    for (Toggle* t : members) {
        if (t == &toggle) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    for (const auto& ref : toggles_)
        if (ref.get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Also clears out references whose toggle is gone.
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &toggle; });
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Members())
        if (t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Without this, the last member on would switch itself back on in Toggle::Set.
    allowSwitchOff = true;
    for (Toggle* t : Members()) {
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    auto members = Members();
    if (!allowSwitchOff && !AnyTogglesOn() && !members.empty()) {
        members.front()->SetIsOn(true);
        NotifyToggleOn(*members.front());
    }
    // With several on, the earliest registered stays on.
    auto on = ActiveToggles();
    if (on.size() > 1) {
        Toggle* first = on.front();
        for (Toggle* t : on)
            if (t != first) t->SetIsOn(false);
    }
}

std::unique_ptr<Component> ToggleGroup::Clone() const {
    auto copy = CloneAs<ToggleGroup>();
    static_cast<ToggleGroup&>(*copy).toggles_.clear();  // members register themselves when enabled
    return copy;
}

}  // namespace engine
