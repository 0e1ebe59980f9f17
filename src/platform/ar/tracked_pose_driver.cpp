/*
 * Enlists itself with the AR ticker, which calls Apply to move the local transform along the
 * sampled track.
 */
#include "platform/ar/tracked_pose_driver.h"

#include "engine/core/transform.h"
#include "platform/ar/ar_world.h"
#include "platform/ar/ar_world_ticker.h"

namespace platform::ar {

void TrackedPoseDriver::OnEnable() {
    ARWorldTicker::EnsureHook();
    ARWorldTicker::Enlist(ARWorldTicker::poseDrivers(), this);
}

void TrackedPoseDriver::Apply(double sessionTime) {
    const ARWorld& world = ARWorldSource::Current();
    const bool user = ARWorldTicker::FacingOfCamera() == static_cast<int>(CameraFacingDirection::User);
    const Pose pose = (user ? world.frontCamera : world.camera).Sample(sessionTime);
    // Each test excludes only the opposite mode, so RotationAndPosition passes both; a skipped
    // half keeps its current local value.
    if (trackingType != TrackingType::RotationOnly) transform().SetLocalPosition(pose.position);
    if (trackingType != TrackingType::PositionOnly) transform().SetLocalRotation(pose.rotation);
}

}  // namespace platform::ar
