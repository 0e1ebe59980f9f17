/*
 * Polls the device orientation once a frame and compares it with the stored one, so listeners hear
 * of changes alone. The reading taken in Awake is stored without an event; whoever needs the
 * starting value reads CurrOrientation.
 */
#include "ui/layout/orientation_notifier.h"

#include "engine/core/input.h"

using FaceTracker::VisageDeviceOrientation;

void OrientationNotifier::Awake() {
    Singleton::Awake();
    CurrOrientation = GetDeviceOrientation();
}

void OrientationNotifier::Update() {
    VisageDeviceOrientation now = GetDeviceOrientation();
    if (now == CurrOrientation) return;
    // Stored before the event, so a listener reading CurrOrientation already sees the new value.
    CurrOrientation = now;
    OnOrientationChanged.Raise(now);
}

VisageDeviceOrientation OrientationNotifier::GetDeviceOrientation() {
    switch (engine::Input::deviceOrientation()) {
        case engine::DeviceOrientation::PortraitUpsideDown: return VisageDeviceOrientation::PortraitUpsideDown;
        case engine::DeviceOrientation::LandscapeLeft: return VisageDeviceOrientation::LandscapeLeft;
        case engine::DeviceOrientation::LandscapeRight: return VisageDeviceOrientation::LandscapeRight;
        default: return VisageDeviceOrientation::Portrait;
    }
}
