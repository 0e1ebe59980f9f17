/*
 * Asks for one colour at a time: ShowColorPicker stores the two callbacks and opens the dialog,
 * swatches go through SetCurrentColor, and AcceptColor or DeclineColor closes it and answers.
 */
#include "maskbuilder/ui/color_picker.h"

#include "engine/core/game_object.h"

namespace MasksBuilder {

void ColorPicker::Start() {
    engine::Ref<ColorPicker> self(this);
    // Stops at the shorter list, so a fifth swatch with four colours does nothing. Each press uses
    // the colour copied here, not a later change to swatchColors.
    for (size_t i = 0; i < swatches.size() && i < swatchColors.size(); ++i)
        if (swatches[i])
            swatches[i]->onClick.Add(
                [self, color = swatchColors[i]] {
                    if (self) self->SetCurrentColor(color);
                },
                this);
}

void ColorPicker::OnEnable() {
    if (acceptButton) acceptButton->onClick.AddUnique(this, &ColorPicker::AcceptColor);
    if (cancelButton) cancelButton->onClick.AddUnique(this, &ColorPicker::DeclineColor);
}

void ColorPicker::OnDisable() {
    if (acceptButton) acceptButton->onClick.Remove(this, &ColorPicker::AcceptColor);
    if (cancelButton) cancelButton->onClick.Remove(this, &ColorPicker::DeclineColor);
}

void ColorPicker::ShowColorPicker(engine::Color color, std::function<void(engine::Color)> picked, std::function<void()> cancel) {
    // Showing the dialog again before an answer replaces the earlier callbacks without calling
    // them.
    onPicked = std::move(picked);
    onCancel = std::move(cancel);
    startingColor = color;
    SetCurrentColor(color);
    gameObject().SetActive(true);
}

void ColorPicker::SetCurrentColor(engine::Color color) {
    currentColor = color;
    if (sample) sample->color = color;
}

void ColorPicker::AcceptColor() {
    // The callback is taken out and the dialog closed before the call, so it may open the picker
    // again without its new callbacks being wiped.
    auto picked = std::move(onPicked);
    onPicked = nullptr;
    onCancel = nullptr;
    gameObject().SetActive(false);
    if (picked) picked(currentColor);
}

void ColorPicker::DeclineColor() {
    auto cancel = std::move(onCancel);
    onPicked = nullptr;
    onCancel = nullptr;
    gameObject().SetActive(false);
    if (cancel) cancel();
}

}  // namespace MasksBuilder
