/*
 * Flips the facing direction requested from the camera manager. Any value other than `User`
 * becomes `User`, so two calls return to `World`.
 */
#include "tools/authoring/tool_camera_switch.h"

void TOOL_CameraSwitch::SwitchCamera() {
    if (!cameraManager || !session) return;
    using platform::ar::CameraFacingDirection;
    cameraManager->requestedFacingDirection = cameraManager->requestedFacingDirection == CameraFacingDirection::User
                                                  ? CameraFacingDirection::World
                                                  : CameraFacingDirection::User;
}
