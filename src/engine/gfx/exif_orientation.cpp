#include "engine/gfx/exif_orientation.h"

#include <cstring>

namespace engine {

void TurnUprightByExif(DecodedImage& image, int exifOrientation) {
    const int exif = exifOrientation;
    if (!image.ok || exif < 2 || exif > 8) return;
    const int w = image.width, h = image.height;
    const int bpp = BytesPerPixel(image.format);
    const bool quarter = exif >= 5;
    const int tw = quarter ? h : w;
    std::vector<uint8_t> turned(image.pixels.size());
    // Where source pixel (x, y) goes, x to the right and y upward: mirrored ones mirror first,
    // then turn as 6 (a quarter clockwise) or 8 (counter-clockwise) do.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int tx = x, ty = y;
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
                        &image.pixels[(static_cast<size_t>(y) * w + x) * bpp], bpp);
        }
    }
    image.pixels = std::move(turned);
    if (quarter) {
        image.width = h;
        image.height = w;
    }
}

}  // namespace engine
