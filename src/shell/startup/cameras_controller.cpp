/*
 * Switches the camera scene between sets of active cameras. Each Start method first turns all five
 * off and then turns its own two on, so the result does not depend on the set that was active
 * before.
 */
#include "shell/startup/cameras_controller.h"

#include "engine/core/game_object.h"

namespace {
// An unassigned camera is skipped, so a scene may leave some of the five out.
void SetCameraActive(const engine::Ref<engine::Camera>& camera, bool active) {
    if (camera) camera->gameObject().SetActive(active);
}
}  // namespace

void CamerasController::StopAllCameras() {
    for (auto* camera : {&imageGifCamera, &mainCamera, &videoCamera, &objectsCamera, &maskBuilderCam})
        SetCameraActive(*camera, false);
}

void CamerasController::StartPostProcessingCameras() {
    StopAllCameras();
    SetCameraActive(imageGifCamera, true);
    SetCameraActive(mainCamera, true);
}

void CamerasController::StartFaceMasksCameras() {
    StopAllCameras();
    SetCameraActive(videoCamera, true);
    SetCameraActive(objectsCamera, true);
}

void CamerasController::StartMaskBuilderCameras() {
    StopAllCameras();
    SetCameraActive(maskBuilderCam, true);
    SetCameraActive(objectsCamera, true);
}
