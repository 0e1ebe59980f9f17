#pragma once
// Values shared by the simulated AR framework's managers and trackables.

#include <string_view>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace platform::ar {

enum class TrackingState { None, Limited, Tracking };

enum class PlaneAlignment { None, HorizontalUp, HorizontalDown, Vertical, NotAxisAligned };

// What the session is asked to track.
enum class TrackingMode { DontCare, RotationOnly, PositionAndRotation };

enum class CameraFacingDirection { None, User, World };

// Bit flags of the plane manager's requested detection.
enum class PlaneDetectionMode { None = 0, Horizontal = 1, Vertical = 2, Everything = 3 };
// What the camera manager is asked to estimate of the room's light (flags).
enum class LightEstimation { None = 0, AmbientIntensity = 1, AmbientColor = 2, AmbientSphericalHarmonics = 4,
                             MainLightDirection = 8, MainLightIntensity = 16 };

struct Pose {
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity;
};

std::string_view ToString(TrackingState state);
std::string_view ToString(PlaneAlignment alignment);

// Whether the plane lies flat (facing up or down).
inline bool IsHorizontal(PlaneAlignment a) {
    return a == PlaneAlignment::HorizontalUp || a == PlaneAlignment::HorizontalDown;
}

}  // namespace platform::ar
