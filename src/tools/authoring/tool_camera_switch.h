#pragma once
// Switches the AR camera between the user-facing and the world-facing camera.

#include "engine/core/component.h"
#include "platform/ar/ar_camera_manager.h"
#include "platform/ar/ar_session.h"

class TOOL_CameraSwitch : public engine::Component {
public:
    engine::Ref<platform::ar::ARCameraManager> cameraManager;
    engine::Ref<platform::ar::ARSession> session;

    // Nothing unless both are set.
    void SwitchCamera();

    std::string typeName() const override { return "TOOL_CameraSwitch"; }
};
