#pragma once
// A Gaussian blur approximated by successive box blurs (OpenCV's box filter, edges repeating the
// border pixel), over 8-bit RGBA pixels in place, all four channels at once.

#include <vector>

namespace engine {
class Texture2D;
}

namespace engine::image {

// Widths of n box filters whose succession approximates a Gaussian of standard deviation sigma
// (the ideal averaging width, rounded to odd widths): sigma 6, n 3 gives 11, 11, 13.
std::vector<int> BoxesForGauss(int sigma, int n);

// Blurs the texture's pixels in place with three boxes from BoxesForGauss(sigma, 3) and applies
// it. False, with nothing changed and an error logged, unless the texture is RGBA32 with pixels.
bool GaussianBlur(Texture2D& texture, int sigma);
}  // namespace engine::image
