#pragma once
// The developer panels of the camera scene (`ostrel --debug-panels`): "DebugCanvas" with the
// configuration switcher and the developer controls. Built before masks and placement, so that the switcher's events exist
// when those subscribe.

namespace FaceTracker {
class TrackerBasic;
}
namespace platform::ar {
class ARCameraManager;
class ARSession;
}
namespace engine {
class Camera;
}
class DEBUG_ConfigurationSwitcher;
class compressionManager;
class TOOL_CameraSwitch;

namespace app::scenes {

struct DebugPanels {
    DEBUG_ConfigurationSwitcher* switcher = nullptr;
    compressionManager* compression = nullptr;
    TOOL_CameraSwitch* cameraSwitch = nullptr;
};

// Also the microphone and anchoring switches, the compression slider and the AR camera switch in
// "DebugCanvas/Tools".
DebugPanels BuildDebugPanels();

// What the panels reach of the scene, handed over once it is built.
struct DebugPanelTargets {
    FaceTracker::TrackerBasic* tracker = nullptr;
    platform::ar::ARCameraManager* arCameraManager = nullptr;
    platform::ar::ARSession* arSession = nullptr;
    engine::Camera* arCamera = nullptr;  // gets the plane-handle raycaster
};
void WireDebugPanels(const DebugPanels& panels, const DebugPanelTargets& targets);

}  // namespace app::scenes
