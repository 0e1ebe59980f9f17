#pragma once
// White sprites of the style's shapes at a size in pixels, tinted by the Image's colour; one per
// shape and size in a run.

#include "engine/math/color.h"

namespace engine {
class Sprite;
}

namespace Velmorant::UI::Style {

// The rounded box for a Sliced Image of any size: the corners of `radius` pixels and one straight
// pixel beyond, kept by the sprite's border; the middle stretches.
engine::Sprite* SlicedBoxSprite(int radius);
// The rounded box in the colour itself (for controls that swap sprites to show a state; the Image's
// colour stays white).
engine::Sprite* ColouredBoxSprite(int width, int height, int radius, engine::Color color);
// A disc filling a square of `pixels`.
engine::Sprite* DiscSprite(int pixels);
// A ring of `stroke` pixels at the edge of a square of `pixels`.
engine::Sprite* RingSprite(int pixels, int stroke);

}  // namespace Velmorant::UI::Style
