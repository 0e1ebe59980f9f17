#pragma once
// The camera screen's options: the glow button with the camera's glow, the picture's size picker
// with its frame and bars, and the toggle bar.

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
namespace FaceTracker {
class TrackerBasic;
}
class GyroCamera;

namespace app::scenes {

struct OptionsSetup {
    engine::GameObject* panel = nullptr;       // the camera screen's panel
    engine::Camera* glowCamera = nullptr;      // the camera picture's camera
    FaceTracker::TrackerBasic* tracker = nullptr;
    GyroCamera* gyroCamera = nullptr;          // switched by the gyro toggle
};

void BuildCaptureOptions(const OptionsSetup& setup);

}  // namespace app::scenes
