/*
 * Keeps a label's colour in step with a toggle, for two components that share the helpers here.
 * Start goes through Follow, which subscribes the component's colour method and calls it once, so
 * the label is right before the first change. OnDestroy removes the same method.
 */
#include "ui/toggles/toggle_label_colors.h"

#include "engine/core/game_object.h"

namespace {
// Listens to the toggle's changes with `apply` and applies its current state.
template <class C>
void Follow(engine::Toggle* toggle, C* self, void (C::*apply)(bool)) {
    // Without a toggle nothing is subscribed and the label keeps its colour.
    if (!toggle) return;
    toggle->onValueChanged.Add(self, apply);
    (self->*apply)(toggle->isOn());
}

void Colour(engine::Text* label, bool isActive, const engine::Color& active, const engine::Color& inactive) {
    if (label) label->color = isActive ? active : inactive;
}
}  // namespace

void ToggleWithTextColor::Start() { Follow(toggle.get(), this, &ToggleWithTextColor::SetActiveLabelColor); }

void ToggleWithTextColor::OnDestroy() {
    if (toggle) toggle->onValueChanged.Remove(this, &ToggleWithTextColor::SetActiveLabelColor);
}

void ToggleWithTextColor::SetActiveLabelColor(bool isActive) { Colour(label.get(), isActive, activeColor, inactiveColor); }

void ToggleTextColorController::Start() {
    // This component looks up the toggle on its own object, replacing what the field held;
    // ToggleWithTextColor uses its field as it stands.
    toggle = gameObject().GetComponent<engine::Toggle>();
    Follow(toggle.get(), this, &ToggleTextColorController::SetColor);
}

void ToggleTextColorController::OnDestroy() {
    if (toggle) toggle->onValueChanged.Remove(this, &ToggleTextColorController::SetColor);
}

void ToggleTextColorController::SetColor(bool isActive) { Colour(text.get(), isActive, activeColor, inActiveColor); }
