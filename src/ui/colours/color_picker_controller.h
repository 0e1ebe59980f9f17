#pragma once
// The colour panel: a row of swatches with palettes opened by a long press, and an area of HSV bars
// or colour wheels with material sliders.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/color.h"

namespace Velmorant::UI {

class ColorPickerController : public engine::Component {
public:
    engine::Event<std::vector<std::optional<engine::Color>>> OnColorPicked;
    engine::Event<engine::Color, int> OnColorPickedPreview;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ColorPickerController>(); }
    std::string typeName() const override { return "ColorPickerController"; }
};

}  // namespace Velmorant::UI
