#pragma once
// The camera scene's five cameras, switched on in the sets the screens need.

#include "engine/gfx/camera.h"
#include "ui/core/singleton.h"

class CamerasController : public UniUtils::Singleton<CamerasController> {
public:
    engine::Ref<engine::Camera> imageGifCamera;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Camera> videoCamera;
    engine::Ref<engine::Camera> objectsCamera;
    engine::Ref<engine::Camera> maskBuilderCam;

    void StopAllCameras();
    void StartPostProcessingCameras();
    void StartFaceMasksCameras();
    void StartMaskBuilderCameras();
};
