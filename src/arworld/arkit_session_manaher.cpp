/*
 * Each switch turns the outgoing tracking mode's components off before the incoming mode's on,
 * then writes the session, pose driver and camera settings, all while this component's own object
 * is inactive. Reactivating that object comes last, once mode and the switch record are up to
 * date. The two activations mirror each other, so a component handled in one needs its opposite
 * state set in the other.
 */
#include "arworld/arkit_session_manaher.h"

#include "arworld/quality_controller.h"

using platform::ar::CameraFacingDirection;
using platform::ar::TrackingMode;
using platform::ar::TrackingType;

namespace {
template <class T>
void Enable(const engine::Ref<T>& component, bool on) {
    // An unset reference is skipped, so optional managers need no check at the call.
    if (component) component->SetEnabled(on);
}
}  // namespace

void ARKitSessionManaher::ActivateFaceTracking(ARSessionBehaviour* session) {
    gameObject().SetActive(false);
    if (qualityController) qualityController->SetFrontCameraSettings();
    Enable(arPlaneManager, false);
    Enable(arAnchorManager, false);
    Enable(arPointCloudManager, false);
    Enable(arInstantinateController, false);  // destroys everything placed
    Enable(arFaceManager, true);
    Enable(arKitFacesController, true);
    // A null session skips only this request; the rest of the switch still happens.
    if (session) session->requestedTrackingMode = TrackingMode::RotationOnly;
    if (trackedPoseDriver) trackedPoseDriver->trackingType = TrackingType::RotationAndPosition;
    if (arCamera) arCamera->cullingMask = FaceTrackingCameraMask;
    if (arCameraM) arCameraM->requestedFacingDirection = CameraFacingDirection::User;
    mode = ARTrackingMode::Face;
    switches.push_back("face");
    gameObject().SetActive(true);
}

void ARKitSessionManaher::ActivatePlaneTracking(ARSessionBehaviour* session) {
    gameObject().SetActive(false);
    if (qualityController) qualityController->ResetQualitySettings();
    Enable(arFaceManager, false);
    Enable(arKitFacesController, false);
    Enable(arPlaneManager, true);
    Enable(arAnchorManager, true);
    Enable(arPointCloudManager, true);
    Enable(arInstantinateController, true);
    if (session) session->requestedTrackingMode = TrackingMode::PositionAndRotation;
    if (trackedPoseDriver) trackedPoseDriver->trackingType = TrackingType::RotationAndPosition;
    // After the placement controller's enable step, which sets a mask of its own.
    if (arCamera) arCamera->cullingMask = PlaneTrackingCameraMask;
    if (arCameraM) arCameraM->requestedFacingDirection = CameraFacingDirection::World;
    mode = ARTrackingMode::Plane;
    switches.push_back("plane");
    gameObject().SetActive(true);
}

// Leaves mode as it was: after a face switch, mode still reads Face while switches ends in "face",
// "off".
void ARKitSessionManaher::Deactivate() {
    switches.push_back("off");
    gameObject().SetActive(false);
}
