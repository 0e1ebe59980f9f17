#pragma once
// The AR camera manager: the camera facing asked of the session and one frame event per tick
// while the session runs, carrying the world's light estimate in force (members the world's key
// leaves out are absent).

#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "platform/ar/ar_types.h"
#include "platform/ar/ar_world.h"

namespace platform::ar {

struct ARCameraFrameEventArgs {
    ARLightEstimationData lightEstimation;
    double timestamp = 0;  // session time, seconds
};

class ARCameraManager : public engine::Component {
public:
    CameraFacingDirection requestedFacingDirection = CameraFacingDirection::World;
    // Recorded only: the simulated world's light keys decide what a frame carries.
    LightEstimation requestedLightEstimation = LightEstimation::None;
    // The requested facing while enabled, None otherwise.
    CameraFacingDirection currentFacingDirection() const;

    engine::Event<const ARCameraFrameEventArgs&> frameReceived;

    void OnEnable() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<ARCameraManager>(); }
    std::string typeName() const override { return "ARCameraManager"; }

private:
    friend class ARWorldTicker;
    void DeliverFrame(double sessionTime);
};

}  // namespace platform::ar
