/*
 * Lets a button own a colour and report presses. Pointer down and up drive Select and Deselect,
 * and isSelected pairs them, so a release announces only a press that was taken. The colour is
 * kept in the swatch image alone: the dialog's callback writes it there and Color reads it back as
 * bytes.
 */
#include "maskbuilder/stamps/stamp_mode_button.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "maskbuilder/ui/color_picker.h"

namespace MasksBuilder {
namespace {
uint8_t Channel(float value) {
    // Clamping would pass NaN through, and casting that to an integer is undefined, so every
    // non-finite value, infinity included, becomes 0. A value of 0.5 gives 127.5, which rounds to
    // 128.
    if (!std::isfinite(value)) value = 0;
    return static_cast<uint8_t>(std::nearbyint(std::clamp(value, 0.0f, 1.0f) * 255.0f));  // half to even
}
}  // namespace

engine::Image* StampModeButton::Swatch() const {
    if (colorSwatch) return colorSwatch.get();
    return colorButton ? colorButton->gameObject().GetComponent<engine::Image>() : nullptr;
}

void StampModeButton::OnEnable() {
    if (colorButton) colorButton->onClick.AddUnique(this, &StampModeButton::ShowColorPicker);
}

void StampModeButton::OnDisable() {
    if (colorButton) colorButton->onClick.Remove(this, &StampModeButton::ShowColorPicker);
}

void StampModeButton::Select() {
    if (isSelected) return;
    isSelected = true;
    if (modeButtonSelector) modeButtonSelector->SetActive(true);
    if (modeButtonImage) modeButtonImage->color = engine::Color(activeColor);
}

void StampModeButton::Deselect() {
    if (!isSelected) return;
    isSelected = false;
    if (modeButtonSelector) modeButtonSelector->SetActive(false);
    if (modeButtonImage) modeButtonImage->color = engine::Color(inactiveColor);
    OnStampModeButtonSelected.Raise(this);
}

void StampModeButton::ShowColorPicker() {
    engine::Image* swatch = Swatch();
    if (!colorPicker || !swatch) return;
    // The dialog holds the callback after this call returns, so the button is captured as a Ref
    // and tested again when a colour is accepted.
    engine::Ref<StampModeButton> self(this);
    colorPicker->ShowColorPicker(
        swatch->color,
        [self](engine::Color picked) {
            if (!self) return;
            if (engine::Image* image = self->Swatch()) image->color = picked;
        },
        nullptr);
}

engine::Color32 StampModeButton::Color() const {
    const engine::Image* swatch = Swatch();
    const engine::Color c = swatch ? swatch->color : engine::Color(1, 1, 1, 1);
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

}  // namespace MasksBuilder
