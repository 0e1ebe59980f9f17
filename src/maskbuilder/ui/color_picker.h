#pragma once
// The builder's colour dialog: shown at a colour, it keeps the dialog's starting and current
// colour; the user changes the current one (the dialog's swatches), then accepts (the current
// colour to onPicked) or cancels (onCancel). Both buttons act once per showing.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/math/color.h"

namespace MasksBuilder {

class ColorPicker : public engine::Component {
public:
    engine::Ref<engine::Button> acceptButton, cancelButton;
    // The dialog's choices and the sample of its current colour.
    std::vector<engine::Ref<engine::Button>> swatches;
    std::vector<engine::Color> swatchColors;
    engine::Ref<engine::Image> sample;
    engine::Color startingColor{1, 1, 1, 1};
    engine::Color currentColor{1, 1, 1, 1};
    std::function<void(engine::Color)> onPicked;
    std::function<void()> onCancel;

    void ShowColorPicker(engine::Color color, std::function<void(engine::Color)> picked, std::function<void()> cancel);
    // The dialog's current colour becomes `color` (a swatch press).
    void SetCurrentColor(engine::Color color);
    void AcceptColor();
    void DeclineColor();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "MasksBuilder::ColorPicker"; }
};

}  // namespace MasksBuilder
