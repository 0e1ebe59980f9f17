/*
 * Enlists the manager with the world ticker on enable and turns each DeliverFrame call into one
 * frameReceived event stamped with session time.
 */
#include "platform/ar/ar_camera_manager.h"

#include "platform/ar/ar_world.h"
#include "platform/ar/ar_world_ticker.h"

namespace platform::ar {

void ARCameraManager::OnEnable() {
    ARWorldTicker::EnsureHook();
    ARWorldTicker::Enlist(ARWorldTicker::cameraManagers(), this);
}

CameraFacingDirection ARCameraManager::currentFacingDirection() const {
    return isActiveAndEnabled() ? requestedFacingDirection : CameraFacingDirection::None;
}

void ARCameraManager::DeliverFrame(double sessionTime) {
    ARCameraFrameEventArgs frame;
    frame.timestamp = sessionTime;
    // With no light key the event still goes out, carrying a default light estimation.
    if (const LightKey* key = ARWorldSource::Current().LightAt(sessionTime)) frame.lightEstimation = *key;
    frameReceived.Raise(frame);
}

}  // namespace platform::ar
