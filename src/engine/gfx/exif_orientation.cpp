/*
 * Turns decoded pixels upright by writing each one to its new place in a second buffer, which then
 * replaces the first. Pixels move as whole groups of bytes, so the channel layout does not matter.
 * The DecodedImage form passes its own fields by reference, so its size is updated along with its
 * pixels.
 */
#include "engine/gfx/exif_orientation.h"

#include <cstring>

namespace engine {

void TurnUprightByExif(DecodedImage& image, int exifOrientation) {
    if (image.ok)
        TurnUprightByExif(image.pixels, image.width, image.height, BytesPerPixel(image.format), exifOrientation);
}

void TurnUprightByExif(std::vector<uint8_t>& pixels, int& width, int& height, int bpp, int exifOrientation) {
    const int exif = exifOrientation;
    const int w = width, h = height;
    // A buffer that disagrees with the stated size is left alone, as the loop would index outside
    // it.
    if (exif < 2 || exif > 8 || pixels.size() != static_cast<size_t>(w) * h * bpp) return;
    const bool quarter = exif >= 5;
    // Row length of the turned picture, needed to address it before width and height are swapped.
    const int tw = quarter ? h : w;
    std::vector<uint8_t> turned(pixels.size());
    // Where source pixel (x, y) goes, x to the right and y upward: mirrored ones mirror first,
    // then turn as 6 (a quarter clockwise) or 8 (counter-clockwise) do.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int tx = x, ty = y;
            // For 6 on a 3x2 picture, the bottom-left pixel (0, 0) goes to (0, 2), the top-left of
            // the 2x3 result.
            switch (exif) {
                case 2: tx = w - 1 - x; break;
                case 3: tx = w - 1 - x, ty = h - 1 - y; break;
                case 4: ty = h - 1 - y; break;
                case 5: tx = h - 1 - y, ty = w - 1 - x; break;
                case 6: tx = y, ty = w - 1 - x; break;
                case 7: tx = y, ty = x; break;
                case 8: tx = h - 1 - y, ty = x; break;
            }
            std::memcpy(&turned[(static_cast<size_t>(ty) * tw + tx) * bpp],
                        &pixels[(static_cast<size_t>(y) * w + x) * bpp], bpp);
        }
    }
    pixels = std::move(turned);
    if (quarter) {
        width = h;
        height = w;
    }
}

// Only these exact angles match; -90 or 450 gives 1, which TurnUprightByExif leaves unturned.
int ExifOrientationOfClockwiseTurn(int clockwiseDegrees) {
    switch (clockwiseDegrees) {
        case 90: return 6;
        case 180: return 3;
        case 270: return 8;
        default: return 1;
    }
}

}  // namespace engine
