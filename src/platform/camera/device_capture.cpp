/*
 * Starts a camera for a single picture or a short video and follows it with tasks that repost
 * themselves on the main-thread queue until new frames arrive. The texture's update count tells a
 * new frame from an old one, so it is read right after Play has cleared the texture. Each take
 * owns its camera texture and destroys it before answering. Answers are given from queued tasks or
 * from the recorder's completion, so a caller is not called back from within its own request.
 */
#include "platform/camera/device_capture.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/asset.h"
#include "engine/core/guid.h"
#include "engine/core/main_thread_queue.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/image_codec.h"
#include "engine/media/mp4_recorder.h"
#include "platform/android/android_call_log.h"
#include "platform/camera/camera_texture.h"

namespace platform::camera {
namespace {
using Done = std::function<void(const CaptureAnswer&)>;

// The call is logged even when the caller passed no callback.
void Answer(const Done& onDone, CaptureAnswer answer, const char* call = "TakePicture.answer") {
    android::AndroidCallLog::Record("camera", call, {{"result", answer.result}, {"message", answer.message}});
    if (onDone) onDone(answer);
}

CaptureAnswer Failed(std::string message) { return {std::move(message), "FAILED", ""}; }

// A new file name in <temporaryCache>/camera.
std::filesystem::path NewCapturePath(const char* extension) {
    const auto folder = engine::Paths::temporaryCachePath() / "camera";
    std::error_code ec;
    // The error_code overload keeps a failure here from throwing.
    std::filesystem::create_directories(folder, ec);
    return folder / (engine::NewGuid() + extension);
}

// Starts the camera; on failure the texture is gone and `error` says why.
CameraTexture* StartCamera(const std::string& deviceName, std::string& error) {
    // No size or rate is requested, so the device's own are used. The texture is an asset, and on
    // success whoever receives it must destroy it.
    auto* texture = &engine::AssetStore::Create<CameraTexture>(deviceName);
    if (texture->Play(&error)) return texture;
    engine::Object::DestroyImmediate(texture);
    return nullptr;
}

CaptureAnswer Save(const CameraTexture& frame) {
    const auto path = NewCapturePath(".jpg");
    std::string error;
    const auto jpeg = engine::EncodeToJPG(frame, 90);
    // An empty encoding counts as a failure and is caught before anything is written.
    if (jpeg.empty() || !engine::files::WriteFileAtomic(path, jpeg, &error))
        return Failed("cannot write the picture: " + error);
    return {"picture taken", "OK", "file://" + path.string()};
}

// Waits on the main-thread queue for the camera's first frame, then saves it.
// `cleared` is the texture's update count once Play cleared it.
void AwaitFrame(CameraTexture* texture, engine::Ref<CameraTexture> alive, uint32_t cleared, int framesLeft, Done onDone) {
    engine::MainThreadQueue::Post([texture, alive, cleared, framesLeft, onDone = std::move(onDone)] {
        // Must come before any use of the plain pointer, because the texture may have been
        // destroyed since the task was posted.
        if (!alive) return Answer(onDone, Failed("the camera went away"));
        // Warm-up ticks do not touch the texture, so the count stays put and the black
        // placeholders are waited out, not saved.
        const bool delivered = texture->updateCount() != cleared;
        // Starting from 30, the count is checked at most 31 times before the take fails.
        if (!delivered && framesLeft > 0) return AwaitFrame(texture, alive, cleared, framesLeft - 1, onDone);
        // The picture has to be saved before the texture is destroyed below.
        CaptureAnswer answer = delivered ? Save(*texture) : Failed("the camera delivered no frame");
        engine::Object::DestroyImmediate(texture);
        Answer(onDone, std::move(answer));
    });
}

// State of one recording, shared by the tasks that follow one another; the captured shared_ptr
// keeps it alive between frames and until the file is finished.
struct VideoTake {
    CameraTexture* texture = nullptr;
    engine::Ref<CameraTexture> alive;
    std::shared_ptr<engine::MP4Recorder> recorder;
    uint32_t lastUpdate = 0;
    int committed = 0;
    int waited = 0;
    Done onDone;
};

void AnswerVideo(const Done& onDone, CaptureAnswer answer) { Answer(onDone, std::move(answer), "RecordVideo.answer"); }

// Ends a take on success and failure alike. The camera is released first, since the committed
// frames no longer need it; with a failure the recording is not finished and only the reason is
// reported.
void EndTake(std::shared_ptr<VideoTake> take, std::optional<std::string> failure) {
    if (take->alive) engine::Object::DestroyImmediate(take->texture);
    if (failure) return AnswerVideo(take->onDone, Failed(*failure));
    take->recorder->FinishWriting([take](const engine::RecordingResult& result) {
        if (!result.ok) return AnswerVideo(take->onDone, Failed("cannot write the video: " + result.error));
        AnswerVideo(take->onDone, {"video recorded", "OK", "file://" + result.path.string()});
    });
}

// Each frame: commits the camera's new frame, until the take is long enough.
void RecordFrames(std::shared_ptr<VideoTake> take) {
    engine::MainThreadQueue::Post([take] {
        if (!take->alive) return EndTake(take, "the camera went away");
        const uint32_t update = take->texture->updateCount();
        if (update == take->lastUpdate) {
            // Counts checks in a row without a new frame, as each new frame sets it back to 0; the
            // 31st ends the take.
            if (++take->waited > DeviceCapture::kMostWaitFrames) return EndTake(take, "the camera delivered no frame");
            return RecordFrames(take);
        }
        take->lastUpdate = update;
        take->waited = 0;
        std::string error;
        // Created with the first real frame, because a camera that warms up has its final size
        // only then.
        if (!take->recorder) {
            engine::MP4RecorderSettings settings;
            // Clearing the lowest bit rounds down to even: 640 stays 640, while 641 becomes 640
            // and is refused by the comparison below.
            settings.width = take->texture->width() & ~1;
            settings.height = take->texture->height() & ~1;
            settings.frameRate = DeviceCapture::kVideoFrameRate;
            settings.channelCount = 0;
            if (settings.width != take->texture->width() || settings.height != take->texture->height())
                return EndTake(take, "the camera frame has an odd size");
            take->recorder = engine::MP4Recorder::Create(settings, NewCapturePath(".mp4"), &error);
            if (!take->recorder) return EndTake(take, "cannot record: " + error);
        }
        // Stamps come from the number of commits, not from a clock: frame 1 lies at 66,666,666 ns
        // and frame 14 at 933,333,333. Dividing the whole product keeps rounding errors from
        // adding up, and the LL constant keeps it in 64 bits.
        const int64_t stamp = take->committed * 1'000'000'000LL / DeviceCapture::kVideoFrameRate;
        if (!take->recorder->CommitFrame(*take->texture, stamp, &error)) return EndTake(take, "cannot record: " + error);
        // The 15th commit ends the take, before another task is posted.
        if (++take->committed >= DeviceCapture::kVideoFrames) return EndTake(take, std::nullopt);
        RecordFrames(take);
    });
}
}  // namespace

void DeviceCapture::TakePicture(const std::string& deviceName, Done onDone) {
    android::AndroidCallLog::Record("camera", "TakePicture", {{"device", deviceName}});
    std::string error;
    auto* texture = StartCamera(deviceName, error);
    if (!texture) {
        // Posted even though the failure is already known, so the callback runs after this
        // function has returned, as it does on success.
        engine::MainThreadQueue::Post([onDone = std::move(onDone), error] { Answer(onDone, Failed(error)); });
        return;
    }
    AwaitFrame(texture, engine::Ref<CameraTexture>(texture), texture->updateCount(), kMostWaitFrames, std::move(onDone));
}

void DeviceCapture::RecordVideo(const std::string& deviceName, Done onDone) {
    android::AndroidCallLog::Record("camera", "RecordVideo", {{"device", deviceName}});
    std::string error;
    auto* texture = StartCamera(deviceName, error);
    if (!texture) {
        engine::MainThreadQueue::Post([onDone = std::move(onDone), error] { AnswerVideo(onDone, Failed(error)); });
        return;
    }
    auto take = std::make_shared<VideoTake>();
    take->texture = texture;
    take->alive = texture;
    // Read after Play, so the clearing of the texture is not mistaken for a first frame.
    take->lastUpdate = texture->updateCount();
    take->onDone = std::move(onDone);
    RecordFrames(std::move(take));
}

}  // namespace platform::camera
