#pragma once
// The frame size the face tracker asks the camera for.

#include "platform/camera/camera_system.h"

namespace FaceTracker {

// The default frame (a phone's portrait 1080 x 1920) given the screen's shape: its shorter side is
// kept and the longer follows the screen's proportions, in the screen's orientation, even sides, at
// most 21:9. A square screen asks for a square frame. Without a screen size, the default as it is.
platform::camera::FrameSize CameraRequestSize(int defaultWidth, int defaultHeight, int screenWidth, int screenHeight);

}  // namespace FaceTracker
