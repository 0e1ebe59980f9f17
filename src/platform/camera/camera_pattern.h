#pragma once
// The generated camera picture: a pure function of its kind, size and frame index, so a test can
// draw the frame it expects.

#include <cstdint>

#include "platform/camera/camera_system.h"

namespace engine {
class Texture2D;
}

namespace platform::camera {

// Makes `target` RGBA32 of width x height (when it is not already) and draws frame `frameIndex`:
//   Gradient  red across (0 to 223), green up, blue rising to 255 and falling back to 0 by 8
//             levels a frame; nothing wraps, so neither the picture nor a pixel from one frame to
//             the next ever jumps;
//   Checker   white and dark grey squares moving right by 2 pixels a frame.
// Opaque throughout. False, with `target` unchanged, for a size the texture cannot take.
bool DrawPattern(PatternKind kind, int width, int height, int64_t frameIndex, engine::Texture2D& target);

}  // namespace platform::camera
