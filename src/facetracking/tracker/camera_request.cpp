/*
 * Picks a camera frame size with the screen's proportion and orientation, keeping the default
 * size's shorter side.
 */
#include "facetracking/tracker/camera_request.h"

#include <algorithm>
#include <cmath>

namespace FaceTracker {

platform::camera::FrameSize CameraRequestSize(int defaultWidth, int defaultHeight, int screenWidth, int screenHeight) {
    // Without usable sizes the default is returned unchanged, which also avoids dividing by zero.
    if (screenWidth <= 0 || screenHeight <= 0 || defaultWidth <= 0 || defaultHeight <= 0)
        return {defaultWidth, defaultHeight};
    constexpr double kMostProportion = 21.0 / 9.0;
    const int shorter = std::min(defaultWidth, defaultHeight);
    const double proportion = std::min(static_cast<double>(std::max(screenWidth, screenHeight)) /
                                           static_cast<double>(std::min(screenWidth, screenHeight)),
                                       kMostProportion);
    // Halving, rounding and doubling keeps it even: 640x480 on a 1080x2400 screen gives 533 * 2,
    // so 480x1066.
    int longer = static_cast<int>(std::lround(shorter * proportion / 2)) * 2;
    longer = std::max(longer, shorter);
    if (screenWidth > screenHeight) return {longer, shorter};
    return {shorter, longer};
}

}  // namespace FaceTracker
