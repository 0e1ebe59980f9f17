#pragma once
// Turning a decoded picture upright by the orientation its EXIF data gives (1..8, as stored).

#include <cstdint>
#include <vector>

#include "engine/gfx/image_codec.h"

namespace engine {

// Turns `image` (any format, bottom row first) upright for EXIF orientation 2..8: the mirrored
// ones (2, 4, 5, 7) mirror, 3 turns half a turn, 6 and 8 a quarter (5..8 swap width and height).
// Any other value, or an image that did not decode, is left as it is.
void TurnUprightByExif(DecodedImage& image, int exifOrientation);
// The same over bare pixels (`bytesPerPixel` each, bottom row first) of a width x height picture.
void TurnUprightByExif(std::vector<uint8_t>& pixels, int& width, int& height, int bytesPerPixel, int exifOrientation);

// The EXIF orientation whose upright turn is `clockwiseDegrees` (90: 6, 180: 3, 270: 8); 1 otherwise.
int ExifOrientationOfClockwiseTurn(int clockwiseDegrees);

}  // namespace engine
