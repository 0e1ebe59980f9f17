/*
 * Tells a tap from a longer press with a routine: pointer down starts ClickTimer, which keeps
 * isClick_ true for maxClickTime, and a click reaches the base field only while the flag holds.
 */
#include "ui/input/custom_input_field.h"

void CustomInputField::Start() {
    InputFieldWithoutDeleteOnCancel::Start();
    shouldHideMobileInput = true;
}

void CustomInputField::OnSelect(engine::BaseEventData&) { onInputSelected.Raise(); }

void CustomInputField::OnPointerDown(engine::PointerEventData& eventData) {
    InputField::OnPointerDown(eventData);
    // A timer left from an earlier press would clear the flag in the middle of this one.
    StopClickTimer();
    clickTimer_ = StartRoutine(ClickTimer());
}

void CustomInputField::OnPointerUp(engine::PointerEventData& eventData) {
    Selectable::OnPointerUp(eventData);
    // Stopping the routine leaves isClick_ as it is, so the click following a quick release still
    // finds it true.
    StopClickTimer();
}

void CustomInputField::OnPointerClick(engine::PointerEventData& eventData) {
    if (isClick_) {
        InputField::OnPointerClick(eventData);
        onKeyboardOpened.Raise();
        isClick_ = false;
    }
    StopClickTimer();
}

void CustomInputField::OnDeselect(engine::BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
    StopClickTimer();
    onInputDeselected.Raise();
}

engine::Routine CustomInputField::ClickTimer() {
    isClick_ = true;
    co_await engine::WaitForSeconds(maxClickTime);
    isClick_ = false;
}

void CustomInputField::StopClickTimer() {
    if (clickTimer_) StopRoutine(clickTimer_);
    clickTimer_ = {};
}
