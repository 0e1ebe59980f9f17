#pragma once
// A plain photo camera: the default camera device shown in a raw image as wide as the screen is
// high, and its current frame taken as a still picture turned a quarter clockwise.

#include <string>

#include "engine/core/routine.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "platform/camera/camera_texture.h"
#include "ui/core/singleton.h"

namespace PhotoCapture {

class Stillshot {
public:
    static constexpr int kRequestedSide = 4096;
    // Frames to wait for the camera's real size before taking what it reports.
    static constexpr int kMostSizeWaitFrames = 120;

    Stillshot(engine::RawImage* rawimage, int canvasHeight);
    ~Stillshot();
    Stillshot(const Stillshot&) = delete;
    Stillshot& operator=(const Stillshot&) = delete;

    engine::Ref<engine::RawImage> rawimage;
    engine::Ref<platform::camera::CameraTexture> webcamTexture;
    bool isPlaying = false;
    int canvasHeight = 0;
    int bottomLineHeight = 0;

    void RunCamera();
    void Pause();
    void StopCamera();
    // A new picture (the caller's): the current frame turned clockwise; empty without a camera.
    engine::Texture2D& TakePhoto();
    // Sizes the view to the camera's aspect once the camera reports a real size.
    void SetImageSize(engine::RawImage& image, platform::camera::CameraTexture& texture);
    void SetImageSizeByWebcamRatio(engine::RawImage& image, float ratio);
    platform::camera::CameraTexture* WebcamTexture() const { return webcamTexture.get(); }

private:
    engine::Routine WaitForCamera();
    engine::RoutineHandle waiting_;
};

class StillshotController : public UniUtils::Singleton<StillshotController> {
public:
    engine::Ref<engine::RawImage> cameraViewImage;
    std::unique_ptr<Stillshot> stillshot;

    void Start() override { StartStillshot(); }
    void OnDestroy() override { stillshot.reset(); }
    void StartStillshot();
    std::string typeName() const override { return "StillshotController"; }
};

}  // namespace PhotoCapture
