#pragma once
// The text field that opens the keyboard only on a quick tap (press and release less than
// maxClickTime apart), so the same field can be pressed and dragged. Selecting it only raises
// onInputSelected; editing begins with the quick tap's click.

#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "ui/input/input_field_without_delete_on_cancel.h"

class CustomInputField : public InputFieldWithoutDeleteOnCancel {
public:
    static constexpr float maxClickTime = 0.5f;  // seconds

    CustomInputField() = default;
    // A copy starts without listeners or a running click timer.
    CustomInputField(const CustomInputField& other) : InputFieldWithoutDeleteOnCancel(other) {}

    engine::Event<> onInputSelected;
    engine::Event<> onKeyboardOpened;
    engine::Event<> onInputDeselected;

    bool isClick() const { return isClick_; }

    void Start() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnSelect(engine::BaseEventData& eventData) override;
    void OnDeselect(engine::BaseEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<CustomInputField>(); }
    std::string typeName() const override { return "CustomInputField"; }

private:
    engine::Routine ClickTimer();
    void StopClickTimer();

    engine::RoutineHandle clickTimer_;
    bool isClick_ = false;
};
