#pragma once
// Turning a decoded picture upright by the orientation its EXIF data gives (1..8, as stored).

#include "engine/gfx/image_codec.h"

namespace engine {

// Turns `image` (any format, bottom row first) upright for EXIF orientation 2..8: the mirrored
// ones (2, 4, 5, 7) mirror, 3 turns half a turn, 6 and 8 a quarter (5..8 swap width and height).
// Any other value, or an image that did not decode, is left as it is.
void TurnUprightByExif(DecodedImage& image, int exifOrientation);

}  // namespace engine
