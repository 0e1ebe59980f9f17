#pragma once
// A colour picker scene built in code: a canvas with one HSV bar and one colour wheel whose ring
// image holds r = u, g = v, so a ring colour tells where it was read.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/gfx/texture2d.h"
#include "ui/colours/color_bar.h"
#include "ui/colours/color_picker_controller.h"
#include "ui/colours/color_wheel.h"

namespace colour_scene {

struct Samplers {
    engine::GameObject* canvas = nullptr;
    Velmorant::UI::ColorPickerController* picker = nullptr;
    Velmorant::UI::ColorBar* bar = nullptr;      // "Canvas/Bar", sliders "Hue", "Saturation", "Value"
    Velmorant::UI::ColorWheel* wheel = nullptr;  // "Canvas/WheelPanel/Ring", tone "…/Ring/Tone"
    engine::GameObject* wheelPanel = nullptr;
    engine::Texture2D* ringTexture = nullptr;
};

// Ring 400 px wide (handle radius 176), tone square 200 px (radius 88); bar sliders 400 px long.
Samplers BuildSamplers();

}  // namespace colour_scene

namespace colour_scene {

// A full picker under "Canvas/Picker": row "Row" (swatch templates hidden under "Templates"),
// colour palette "ColorSetter" with its container "Entries", texture palette "TextureSetter", alpha
// slider, and bar and material-slider templates. Start runs on the next frame.
struct Picker {
    engine::GameObject* canvas = nullptr;
    Velmorant::UI::ColorPickerController* picker = nullptr;
    std::vector<engine::Texture2D*> textures;
};
Picker BuildPicker(std::vector<engine::Color> defaultColors, std::vector<engine::Color> paletteColors);

}  // namespace colour_scene
