/*
 * Maps orientation codes and angles and computes tracking sizes, without keeping any state.
 */
#include "shell/modes/gallery_media.h"

#include <cmath>
#include <cstdlib>

namespace GalleryMedia {

ImageOrientation FromGalleryCode(int code) {
    switch (code) {
        case 1: return ImageOrientation::Right;
        case 2: return ImageOrientation::Down;
        case 3: return ImageOrientation::Left;
        // Codes 4 and 6 share one result; codes without a case, such as -1, 0, 5 and 7, count as
        // upright.
        case 4:
        case 6: return ImageOrientation::UpMirrored;
        default: return ImageOrientation::Up;
    }
}

int AngleOf(ImageOrientation orientation) {
    switch (orientation) {
        case ImageOrientation::Down:
        case ImageOrientation::DownMirrored: return 180;
        case ImageOrientation::Left:
        case ImageOrientation::LeftMirrored: return 90;
        case ImageOrientation::Right:
        case ImageOrientation::RightMirrored: return 270;
        default: return 0;
    }
}

namespace {
constexpr int kLongestSide = 2048;

// Nearest integer, halves to even, then up to the next even number.
int EvenSide(double value) {
    // 1364.65 rounds to 1365 and then goes up to 1366.
    int side = static_cast<int>(std::nearbyint(value));  // the default rounding mode: halves to even
    if (side % 2 != 0) ++side;
    return side;
}
}  // namespace

Size TrackedSize(int width, int height) {
    // 4000x3000 becomes 2048x1536. The division is done in double, since integer division would
    // give 0.
    if (width > height && width > kLongestSide)
        return {kLongestSide, EvenSide(static_cast<double>(height) / width * kLongestSide)};
    // Squares come here: 4096x4096 becomes 2048x2048.
    if (height >= width && height > kLongestSide)
        return {EvenSide(static_cast<double>(width) / height * kLongestSide), kLongestSide};
    return {width, height};
}

// Only 90 and -90 change; a reported 270 stays 270.
int TrackedVideoAngle(int rotation) { return std::abs(rotation) == 90 ? rotation + 180 : rotation; }

}  // namespace GalleryMedia
