#pragma once
// A text field on a list entry that is a button: a press shorter than a second acts as the
// button, a longer one makes the field editable until its edit ends. Drags go on to the enclosing
// scroll view, so the list scrolls under the finger without cancelling the press. It sits on the
// field's own object, which takes the entry's touches.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gui/event_interfaces.h"

namespace engine {
class Button;
class InputField;
class ScrollRect;
}  // namespace engine

class InputFieldLongpressC : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IDragHandler,
                             public engine::IBeginDragHandler,
                             public engine::IEndDragHandler {
public:
    static constexpr float kLongPressSeconds = 1;

    InputFieldLongpressC() = default;
    // A copy takes the settings, at rest and not listening.
    InputFieldLongpressC(const InputFieldLongpressC& other)
        : Component(other), input(other.input), parentButton(other.parentButton) {}

    // Scene settings.
    engine::Ref<engine::InputField> input;
    engine::Ref<engine::Button> parentButton;

    // Writes the field's text (raising its value-changed event when it changes); reads it back.
    void SetValue(const std::string& text);
    std::string GetValue() const;

    float time() const { return time_; }
    bool pressed() const { return pressed_; }
    bool longpressSent() const { return longpressSent_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<InputFieldLongpressC>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "InputFieldLongpressC"; }

private:
    void OnEndEdit(std::string text);

    float time_ = 0;  // seconds the current press has lasted
    bool pressed_ = false;
    bool longpressSent_ = false;
    engine::Ref<engine::ScrollRect> sr_;  // the nearest scroll view at or above this object
    engine::Ref<engine::InputField> subscribed_;
};
