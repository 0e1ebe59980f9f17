#pragma once
// Toggle: an on/off switch, optionally in a ToggleGroup that keeps at most one member on (and,
// unless allowSwitchOff, exactly one).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/gui/selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes. In a group a toggle that is switched on
    // switches the others off; the last one on stays on unless the group allows switching off.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Event<bool> onValueChanged;

    ToggleGroup* group() const;
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

    // A copy starts without listeners; its group is remapped into the copied hierarchy.
    std::unique_ptr<Component> Clone() const override;
    void Remap(const CloneMap& map) override;
    std::string typeName() const override { return "Toggle"; }

private:
    void Set(bool on, bool sendCallback);
    void ChangeGroup(ToggleGroup* group, bool keep);

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    // Switches every other member off (with or without their events).
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // One member on when switching off is not allowed, never more than one.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }
    void OnEnable() override { EnsureValidState(); }

    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "ToggleGroup"; }

private:
    std::vector<Toggle*> Members() const;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
