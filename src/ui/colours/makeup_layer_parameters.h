#pragma once
// One makeup layer's material values, each 0..1; the colour picker's sliders read and set them.

namespace Velmorant::Avatars {

struct MakeupLayerParameters {
    float alpha = 1;
    float gloss = 0;
    float emission = 0;
};

}  // namespace Velmorant::Avatars
