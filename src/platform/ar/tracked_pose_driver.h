#pragma once
// Puts its object at the device camera's pose from the world's camera track at session time (the
// world-facing or the user-facing track, as the camera manager faces), as a local pose under
// "XR Origin". Stepped by the AR tick while enabled and the session runs.

#include <memory>

#include "engine/core/component.h"

namespace platform::ar {

enum class TrackingType { RotationAndPosition, RotationOnly, PositionOnly };

class TrackedPoseDriver : public engine::Component {
public:
    TrackingType trackingType = TrackingType::RotationAndPosition;

    void OnEnable() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<TrackedPoseDriver>(); }
    std::string typeName() const override { return "TrackedPoseDriver"; }

private:
    friend class ARWorldTicker;
    void Apply(double sessionTime);
};

}  // namespace platform::ar
