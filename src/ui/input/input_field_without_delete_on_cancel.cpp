/*
 * Ends an edit by taking the keyboard's text unless cancelled or read-only, then deselecting, or
 * by plain deactivation on a key.
 */
#include "ui/input/input_field_without_delete_on_cancel.h"

void InputFieldWithoutDeleteOnCancel::OnKeyboardClosed(engine::TouchScreenKeyboard::Status status) {
    if (status != engine::TouchScreenKeyboard::Status::Canceled && !readOnly) SetText(keyboard_->text);
    DeselectSelf();
}

void InputFieldWithoutDeleteOnCancel::EndEditByKey(engine::KeyCode) { DeactivateInputField(); }
