#include "ui/toggles/toggle_label_colors.h"

#include "engine/core/game_object.h"

void ToggleWithTextColor::Start() {
    if (!toggle) return;
    toggle->onValueChanged.Add(this, &ToggleWithTextColor::SetActiveLabelColor);
    SetActiveLabelColor(toggle->isOn());
}

void ToggleWithTextColor::OnDestroy() {
    if (toggle) toggle->onValueChanged.Remove(this, &ToggleWithTextColor::SetActiveLabelColor);
}

void ToggleWithTextColor::SetActiveLabelColor(bool isActive) {
    if (label) label->color = isActive ? activeColor : inactiveColor;
}

void ToggleTextColorController::Start() {
    toggle = gameObject().GetComponent<engine::Toggle>();
    if (!toggle) return;
    toggle->onValueChanged.Add(this, &ToggleTextColorController::SetColor);
    SetColor(toggle->isOn());
}

void ToggleTextColorController::OnDestroy() {
    if (toggle) toggle->onValueChanged.Remove(this, &ToggleTextColorController::SetColor);
}

void ToggleTextColorController::SetColor(bool isActive) {
    if (text) text->color = isActive ? activeColor : inActiveColor;
}
