#pragma once
// The colour dialog ("ColorDialog"): the current colour, a row of choices, OK and Cancel. Built hidden
// on a canvas; the mask builder's swatches and the 3D sticker's material settings open it.

#include <vector>

#include "engine/math/color.h"

namespace engine {
class GameObject;
}
namespace MasksBuilder {
class ColorPicker;
}

namespace app::scenes {

// The dialog's choices, also the mask builder's colour panel.
const std::vector<engine::Color>& SampleColors();
MasksBuilder::ColorPicker& BuildColorDialog(engine::GameObject& canvas);

}  // namespace app::scenes
