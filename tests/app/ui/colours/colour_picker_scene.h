#pragma once
// A colour picker scene built in code: a canvas with one HSV bar and one colour wheel whose ring
// image holds r = u, g = v, so a ring colour tells where it was read.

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
