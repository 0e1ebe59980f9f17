#pragma once
// The flat-view placer with its placing panel, gizmo and bounding box, and the objects' parent
// with its gyroscope driver (off until the gyro toggle turns it on).

namespace engine {
class Camera;
}
namespace FaceTracker {
class TrackerBasic;
}
class ObjectPlacingIn2DManager;

namespace app::scenes {

ObjectPlacingIn2DManager& BuildFlatViewPlacement(engine::Camera& objectsCamera, engine::Camera* arCamera,
                                                 FaceTracker::TrackerBasic& tracker);

}  // namespace app::scenes
