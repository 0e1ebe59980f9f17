#pragma once
// One makeup layer's colours and material values (alpha, gloss, emission each 0..1); the colour
// picker's swatches and sliders read and set them.

#include <vector>

#include "engine/math/color.h"

namespace Velmorant::Avatars {

struct MakeupLayerParameters {
    static constexpr int kColorCount = 4;

    // In this order, so {alpha, gloss, emission} still initialises the values.
    float alpha = 1;
    float gloss = 0;
    float emission = 0;
    std::vector<engine::Color> colors = std::vector<engine::Color>(kColorCount, engine::Color::white);

    // Drops the colours; a cleared layer has none to edit.
    void Clear() { colors.clear(); }
};

}  // namespace Velmorant::Avatars
