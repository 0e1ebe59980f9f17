/*
 * Runs the device camera into a texture, shows it in a raw image sized to the camera's aspect, and
 * hands out rotated stills. RunCamera only begins the start-up: the WaitForCamera routine finishes
 * it over later frames, and SetImageSize then marks the camera as playing. Pause keeps the texture
 * for the next RunCamera, while StopCamera destroys it. The controller owns one Stillshot and
 * replaces it on each StartStillshot.
 */
#include "capture/photo/stillshot.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/gui/rect_transform.h"
#include "ui/core/coroutine_executor.h"
#include "ui/utils/texture_utils.h"

namespace PhotoCapture {
namespace {
std::string Describe(engine::RawImage& image) {
    auto* rect = engine::AsRectTransform(image.transform());
    if (!rect) return "";
    const engine::Vector3 s = rect->localScale();
    const engine::Rect r = rect->rect();
    return "(" + std::to_string(s.x) + ", " + std::to_string(s.y) + "), (" + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

void StopOn(engine::RoutineHandle& handle) {
    if (auto* executor = Executor::CoroutineExecutor::Instance()) executor->Stop(handle);
    handle = {};
}
}  // namespace

Stillshot::Stillshot(engine::RawImage* image, int height) : rawimage(image), canvasHeight(height) {}

Stillshot::~Stillshot() { StopCamera(); }

void Stillshot::RunCamera() {
    // isPlaying turns true only in SetImageSize, so a call made while the camera is still starting
    // passes this check, drops the earlier wait and begins a new one.
    if (isPlaying) return;
    if (!webcamTexture)
        webcamTexture = &engine::AssetStore::Create<platform::camera::CameraTexture>("", kRequestedSide, kRequestedSide);
    StopOn(waiting_);
    if (auto* executor = Executor::CoroutineExecutor::Instance()) waiting_ = executor->Execute(WaitForCamera());
}

engine::Routine Stillshot::WaitForCamera() {
    if (!webcamTexture) co_return;
    std::string error;
    if (!webcamTexture->Play(&error)) co_return;
    while (webcamTexture && !webcamTexture->isPlaying()) co_await engine::NextFrame{};
    // A camera reports a square placeholder, or nothing, until it delivers its real size.
    for (int i = 0; webcamTexture && i < kMostSizeWaitFrames &&
                    (webcamTexture->height() == 0 || webcamTexture->width() == webcamTexture->height());
         ++i)
        co_await engine::NextFrame{};
    if (!webcamTexture || !rawimage) co_return;
    SetImageSize(*rawimage, *webcamTexture);
    rawimage->texture = webcamTexture.get();
}

// The width is fixed and the height follows from the aspect: with canvasHeight 1920,
// bottomLineHeight 0 and a 1280x720 camera the view becomes 1920 by 1080. A zero side skips the
// sizing, which also avoids a division by zero, but the camera is still marked as playing.
void Stillshot::SetImageSize(engine::RawImage& image, platform::camera::CameraTexture& texture) {
    const int a = texture.width(), b = texture.height();
    auto* rect = engine::AsRectTransform(image.transform());
    if (a > 0 && b > 0 && rect) {
        const float x = static_cast<float>(canvasHeight - 2 * bottomLineHeight);
        rect->SetSizeDelta({x, x / (static_cast<float>(a) / static_cast<float>(b))});
        rect->SetLocalScale({1, 1, 1});
        engine::Log::Info("set ing size - " + Describe(image));
    }
    if (!isPlaying) {
        texture.Play();
        isPlaying = true;
    }
}

void Stillshot::SetImageSizeByWebcamRatio(engine::RawImage& image, float ratio) {
    auto* rect = engine::AsRectTransform(image.transform());
    if (!rect) return;
    const float h = static_cast<float>(engine::Screen::height());
    rect->SetSizeDelta({h, static_cast<float>(std::nearbyint(h * ratio))});
}

void Stillshot::Pause() {
    StopOn(waiting_);
    if (webcamTexture && webcamTexture->isPlaying()) webcamTexture->Stop();
    isPlaying = false;
}

void Stillshot::StopCamera() {
    // The wait must end first, since its routine uses the texture that is destroyed here.
    StopOn(waiting_);
    if (auto* texture = webcamTexture.get()) {
        texture->Stop();
        engine::Object::DestroyImmediate(texture);
    }
    webcamTexture.reset();
    isPlaying = false;
}

engine::Texture2D& Stillshot::TakePhoto() {
    if (!isPlaying) RunCamera();
    // RunCamera leaves the sizing to a routine, so a call on a stopped camera can get the 0 by 0
    // texture.
    if (!webcamTexture || webcamTexture->width() == 0)
        return engine::AssetStore::Create<engine::Texture2D>(0, 0);
    // Column x, row y (from the bottom) lands at column y, row w - 1 - x.
    return UniUtils::TextureUtils::RotateTexture(*webcamTexture, true);
}

void StillshotController::StartStillshot() {
    // This assignment destroys the old Stillshot, so its camera is stopped before the new one
    // starts.
    stillshot = std::make_unique<Stillshot>(cameraViewImage.get(), engine::Screen::height());
    stillshot->RunCamera();
    if (cameraViewImage) {
        if (auto* rect = engine::AsRectTransform(cameraViewImage->transform())) {
            rect->SetLocalScale({1, 1, 1});
            engine::Log::Info("SetNormaImageSize- " + Describe(*cameraViewImage));
        }
    }
}

}  // namespace PhotoCapture
