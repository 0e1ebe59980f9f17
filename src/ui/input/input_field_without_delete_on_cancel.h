#pragma once
// The application's text field: the engine's field, except that no way of ending an edit puts
// back the text from its start. A cancelled keyboard hands over nothing (the field keeps what it
// last took while the keyboard was visible), Escape ends editing like Return, and wasCanceled
// always reads false.

#include <memory>
#include <string>

#include "engine/gui/input_field.h"

class InputFieldWithoutDeleteOnCancel : public engine::InputField {
public:
    std::unique_ptr<engine::Component> Clone() const override {
        return CloneAs<InputFieldWithoutDeleteOnCancel>();
    }
    std::string typeName() const override { return "InputFieldWithoutDeleteOnCancel"; }

protected:
    void OnKeyboardClosed(engine::TouchScreenKeyboard::Status status) override;
    void EndEditByKey(engine::KeyCode key) override;
};
