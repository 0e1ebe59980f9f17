#pragma once
// The builder's colour panel: "ColorPanel" along the bottom (the texture sample "Texture", then one
// swatch "Sample-<i>" per colour; hidden until a panel shows it) and, under "ColorPicker", the
// opacity slider "Alpha" and the palettes a long press opens ("ColorSetter", "TextureSetter").

#include <vector>

#include "engine/math/color.h"

namespace engine {
class GameObject;
}
namespace Velmorant::UI {
class ColorPickerController;
class ColorSample;
}

namespace app::scenes {

// A row item of the panel: its ring marks the selection; the disc inside shows the colour.
Velmorant::UI::ColorSample& SampleItem(const char* name, engine::GameObject& parent);
Velmorant::UI::ColorPickerController& BuildColourPanel(engine::GameObject& canvas, const std::vector<engine::Color>& colours);

}  // namespace app::scenes
