#include "platform/camera/device_capture.h"

#include <filesystem>
#include <memory>

#include "engine/core/asset.h"
#include "engine/core/guid.h"
#include "engine/core/main_thread_queue.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/image_codec.h"
#include "platform/android/android_call_log.h"
#include "platform/camera/camera_texture.h"

namespace platform::camera {
namespace {
using Done = std::function<void(const CaptureAnswer&)>;

void Answer(const Done& onDone, CaptureAnswer answer) {
    android::AndroidCallLog::Record("camera", "TakePicture.answer", {{"result", answer.result}, {"message", answer.message}});
    if (onDone) onDone(answer);
}

CaptureAnswer Failed(std::string message) { return {std::move(message), "FAILED", ""}; }

CaptureAnswer Save(const CameraTexture& frame) {
    const auto folder = engine::Paths::temporaryCachePath() / "camera";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto path = folder / (engine::NewGuid() + ".jpg");
    std::string error;
    const auto jpeg = engine::EncodeToJPG(frame, 90);
    if (jpeg.empty() || !engine::files::WriteFileAtomic(path, jpeg, &error))
        return Failed("cannot write the picture: " + error);
    return {"picture taken", "OK", "file://" + path.string()};
}

// Waits on the main-thread queue for the camera's first frame, then saves it.
// `cleared` is the texture's update count once Play cleared it.
void AwaitFrame(CameraTexture* texture, engine::Ref<CameraTexture> alive, uint32_t cleared, int framesLeft, Done onDone) {
    engine::MainThreadQueue::Post([texture, alive, cleared, framesLeft, onDone = std::move(onDone)] {
        if (!alive) return Answer(onDone, Failed("the camera went away"));
        const bool delivered = texture->updateCount() != cleared;
        if (!delivered && framesLeft > 0) return AwaitFrame(texture, alive, cleared, framesLeft - 1, onDone);
        CaptureAnswer answer = delivered ? Save(*texture) : Failed("the camera delivered no frame");
        engine::Object::DestroyImmediate(texture);
        Answer(onDone, std::move(answer));
    });
}
}  // namespace

void DeviceCapture::TakePicture(const std::string& deviceName, Done onDone) {
    android::AndroidCallLog::Record("camera", "TakePicture", {{"device", deviceName}});
    auto* texture = &engine::AssetStore::Create<CameraTexture>(deviceName);
    std::string error;
    if (!texture->Play(&error)) {
        engine::Object::DestroyImmediate(texture);
        engine::MainThreadQueue::Post([onDone = std::move(onDone), error] { Answer(onDone, Failed(error)); });
        return;
    }
    AwaitFrame(texture, engine::Ref<CameraTexture>(texture), texture->updateCount(), kMostWaitFrames, std::move(onDone));
}

}  // namespace platform::camera
