#pragma once
// Publishes the device orientation and raises an event in the frame it changes.

#include "engine/core/event.h"
#include "ui/core/singleton.h"

namespace FaceTracker {

enum class VisageDeviceOrientation { Portrait = 0, LandscapeRight = 1, PortraitUpsideDown = 2, LandscapeLeft = 3 };

}  // namespace FaceTracker

class OrientationNotifier : public UniUtils::Singleton<OrientationNotifier> {
public:
    FaceTracker::VisageDeviceOrientation CurrOrientation = FaceTracker::VisageDeviceOrientation::Portrait;
    engine::Event<FaceTracker::VisageDeviceOrientation> OnOrientationChanged;

    void Awake() override;
    void Update() override;

    // The device's current state mapped without side effects; face-up, face-down and no reading
    // read as portrait.
    static FaceTracker::VisageDeviceOrientation GetDeviceOrientation();
};
