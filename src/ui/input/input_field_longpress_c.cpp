/*
 * Tells a tap from a hold by adding up frame time during a press. Pointer down resets the state,
 * Update opens the field once the limit is passed, and pointer up raises the button's click if
 * that has not happened. OnEndEdit locks the field again, so the next edit takes another hold.
 */
#include "ui/input/input_field_longpress_c.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/gui/input_field.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/selectable.h"

void InputFieldLongpressC::SetValue(const std::string& text) {
    if (input) input->SetText(text);
}

std::string InputFieldLongpressC::GetValue() const { return input ? input->text() : std::string(); }

void InputFieldLongpressC::Start() {
    if (input) {
        input->onEndEdit.Add(this, &InputFieldLongpressC::OnEndEdit);
        // Remembered separately so that OnDestroy unsubscribes from this field even if input is
        // changed later.
        subscribed_ = input;
    }
    sr_ = gameObject().GetComponentInParent<engine::ScrollRect>();
}

void InputFieldLongpressC::OnDestroy() {
    if (subscribed_) subscribed_->onEndEdit.Remove(this, &InputFieldLongpressC::OnEndEdit);
}

void InputFieldLongpressC::Update() {
    if (!pressed_ || longpressSent_) return;
    time_ += static_cast<float>(engine::Time::deltaTime());
    if (time_ <= kLongPressSeconds) return;
    // Set before the field check, so a long hold suppresses the button's click even without a
    // field.
    longpressSent_ = true;
    if (!input) return;
    input->SetInteractable(true);
    input->Select();
}

void InputFieldLongpressC::OnPointerDown(engine::PointerEventData&) {
    // A second pointer going down during a press does not restart the timing.
    if (pressed_) return;
    pressed_ = true;
    longpressSent_ = false;
    time_ = 0;
}

void InputFieldLongpressC::OnPointerUp(engine::PointerEventData&) {
    if (pressed_ && !longpressSent_ && parentButton) parentButton->onClick.Raise();
    pressed_ = false;
}

void InputFieldLongpressC::OnBeginDrag(engine::PointerEventData& eventData) {
    if (sr_) sr_->OnBeginDrag(eventData);
}

void InputFieldLongpressC::OnDrag(engine::PointerEventData& eventData) {
    if (sr_) sr_->OnDrag(eventData);
}

void InputFieldLongpressC::OnEndDrag(engine::PointerEventData& eventData) {
    if (sr_) sr_->OnEndDrag(eventData);
}

void InputFieldLongpressC::OnEndEdit(std::string) {
    if (input) input->SetInteractable(false);
}

void InputFieldLongpressC::Remap(const engine::CloneMap& map) {
    map.Remap(input);
    map.Remap(parentButton);
}
