/*
 * Records the cameras, and the microphone when allowed, into an MP4 between StartRecording and
 * StopRecording, and handles the outcome in OnFinished. A start builds a clock and a recorder,
 * connects the cameras to both, and raises the recording flag last. Microphone buffers enter
 * through CommitAudioFrames on another thread, so recorder and clock are replaced under
 * audioMutex_. The warm-up takes the same path without a controller, and its files are deleted at
 * the end.
 */
#include "capture/video/replay_cam.h"

#include <chrono>
#include <system_error>

#include "capture/export/export_files.h"
#include "capture/video/video_recording_controller.h"
#include "engine/data/file_listing.h"
#include "engine/core/log.h"
#include "engine/data/paths.h"
#include "engine/media/camera_input.h"
#include "engine/media/mp4_recorder.h"
#include "engine/media/realtime_clock.h"
#include "platform/camera/camera_system.h"
#include "platform/media/audio_input_device.h"

using namespace engine;

namespace {
const char* Flag(bool b) { return b ? "True" : "False"; }
}  // namespace

// Copies the settings only. Recorder, clock, audio device and flags start fresh, so a clone does
// not share a running recording; the mutex and the atomic flag could not be copied anyway.
ReplayCam::ReplayCam(const ReplayCam& other)
    : Component(other),
      videoWidth(other.videoWidth),
      videoHeight(other.videoHeight),
      recordMicrophone(other.recordMicrophone),
      videoRecordingController(other.videoRecordingController),
      recordingCameras(other.recordingCameras),
      device(other.device),
      outputPath(other.outputPath) {}

// The two routines run side by side: the warm-up does not wait for the permission and may
// therefore record without sound.
void ReplayCam::StartFakeRecording() {
    StartRoutine(MicPermissionRoutine());
    StartRoutine(FakeRecordingRoutine());
}

Routine ReplayCam::MicPermissionRoutine() {
    co_await NextFrame{};
    const auto permission = platform::camera::Permission::kMicrophone;
    if (!platform::camera::Permission::HasUserAuthorizedPermission(permission))
        platform::camera::Permission::RequestUserPermission(permission, nullptr);
    while (!platform::camera::Permission::HasUserAuthorizedPermission(permission)) co_await NextFrame{};
    // Reached only once the permission is granted; until then the routine checks again every
    // frame, and OnDisable ends the wait.
    hasMicPermission = true;
    if (recordMicrophone && !audioDevice) OpenAudioDevice(true);
}

void ReplayCam::OpenAudioDevice(bool start) {
    audioDevice = platform::AudioInputDevice::Default();
    if (!audioDevice || !start) return;
    audioDevice->SetSampleRate(kSampleRate);
    audioDevice->SetChannelCount(kChannelCount);
    std::string error;
    bool started =
        audioDevice->Start([this](std::span<const float> samples,
                                  int64_t timestamp) { CommitAudioFrames(samples, double(timestamp)); },
                           &error);
    if (!started) Log::Warning("ReplayCam: the microphone could not be started: " + error);
}

Routine ReplayCam::FakeRecordingRoutine() {
    co_await NextFrame{};
    co_await WaitForSeconds{0.5};
    StartRecording(nullptr);
    for (int i = 0; i < 3; ++i) co_await NextFrame{};
    // Waits for the end of the frame before stopping, after three further frames have passed since
    // the start.
    co_await EndOfFrame{};
    StopRecording(true);
}

void ReplayCam::StartRecording(VideoRecordingController* controller, const RectTransform*) {
    Log::Info(std::string("Mic permossion is ok: ") + Flag(hasMicPermission));
    bool withMic = recordMicrophone && hasMicPermission;
    if (withMic && !audioDevice) OpenAudioDevice(false);
    videoRecordingController = controller;
    sampleRate_ = kSampleRate;
    channelCount_ = kChannelCount;
    // The device may report other values than the 44100 Hz and two channels asked for, and the
    // recorder has to be set up for what it really delivers.
    if (withMic && audioDevice) {
        sampleRate_ = audioDevice->sampleRate();
        channelCount_ = audioDevice->channelCount();
    }

    std::filesystem::path path = outputPath;
    if (path.empty()) {
        auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
        // Gives names such as recording_1700000000000_0.mp4; the index keeps two starts within the
        // same millisecond apart.
        path = ExportFiles::RecordingsFolder() /
               ("recording_" + std::to_string(stamp) + "_" + std::to_string(recordingIndex_++) + ".mp4");
    }
    engine::files::CreateFolders(path.parent_path());

    MP4RecorderSettings settings;
    settings.width = videoWidth;
    settings.height = videoHeight;
    settings.frameRate = kFrameRate;
    settings.sampleRate = sampleRate_;
    settings.channelCount = channelCount_;
    settings.videoBitRate = kVideoBitRate;
    settings.keyframeInterval = kKeyFrameInterval;
    settings.audioBitRate = kAudioBitRate;
    std::string error;
    auto newClock = std::make_shared<RealtimeClock>();
    std::shared_ptr<MP4Recorder> created = MP4Recorder::Create(settings, path, &error);
    {
        // Both pointers change under one lock, so the microphone's thread cannot pair a new
        // recorder with an old clock. The recorder was created before the lock to keep that thread
        // from waiting on it. After a failed creation the recorder is null and samples are
        // dropped.
        std::lock_guard lock(audioMutex_);
        clock = newClock;
        recorder = created;
    }
    // Kept even when the creation failed, so that the warm-up can still delete whatever was left
    // at this path.
    requestedPath_ = path;
    if (!created) {
        // Reported when the recording is stopped, as a write that failed.
        Log::Error("ReplayCam: the recorder could not be created: " + error);
        startError_ = error.empty() ? "The recorder could not be created" : error;
        return;
    }
    startError_.clear();
    cameraInput = std::make_shared<CameraInput>(created, newClock, recordingCameras);
    // Raised last: until here CommitAudioFrames drops its buffers, so no sound is written before
    // the cameras are connected.
    recording = true;
}

void ReplayCam::CommitAudioFrames(std::span<const float> samples, double) {
    if (!recording) return;
    std::lock_guard lock(audioMutex_);
    // Samples are stamped with the clock the camera input also uses, not with the device's own
    // timestamp, which keeps sound and picture on one timeline. The pointers are tested under the
    // lock because ClearRecorder can empty the recorder.
    if (recorder && clock) recorder->CommitSamples(samples, clock->timestamp());
}

void ReplayCam::StopRecording(bool initialRecording) {
    // The camera input goes first, so that it feeds no more frames to a recorder that is being
    // finished.
    if (cameraInput) {
        cameraInput->Dispose();
        cameraInput.reset();
    }
    // Reads and clears the flag in one step; a second stop finds it false and takes the branch
    // below instead of finishing the file twice.
    bool wasRecording = recording.exchange(false);
    auto rec = recorder;
    if (!rec || !wasRecording) {
        // Nothing is being written: the start failed, or no recording was started.
        std::string error = startError_.empty() ? "No recording was running" : startError_;
        startError_.clear();
        OnFinished(initialRecording, false, "", error, requestedPath_);
        return;
    }
    Ref<ReplayCam> self(this);
    auto requested = requestedPath_;
    rec->FinishWriting([self, initialRecording, requested](const RecordingResult& result) {
        if (self) {
            self->OnFinished(initialRecording, result.ok, result.path.string(), result.error, requested);
        } else if (initialRecording) {
            // The warm-up's files are removed even when the component is gone before the writing
            // ends.
            if (!result.path.empty()) engine::files::RemoveFile(result.path);
            engine::files::RemoveFile(requested);
        }
    });
}

void ReplayCam::OnFinished(bool initialRecording, bool ok, const std::string& path, const std::string& error,
                           const std::filesystem::path& requested) {
    if (initialRecording) {
        // The warm-up leaves nothing behind and tells nobody, also when it failed.
        if (!path.empty()) engine::files::RemoveFile(path);
        // The path asked for is deleted as well, since a failed write may return an empty path.
        engine::files::RemoveFile(requested);
        if (!ok) Log::Warning("ReplayCam: the warm-up recording failed: " + error);
        return;
    }
    if (!ok) {
        Log::Error("ReplayCam: the recording could not be written: " + error);
        if (videoRecordingController) videoRecordingController->RecordingFailed(error);
        return;
    }
    if (videoRecordingController && !videoRecordingController->OnVideoWasExported.empty())
        videoRecordingController->OnVideoWasExported.Raise(path);
}

void ReplayCam::ClearRecorder() {
    // The microphone's thread may be committing samples right now; the lock lets it finish before
    // the reference is dropped.
    std::lock_guard lock(audioMutex_);
    recorder.reset();
}

void ReplayCam::OnDisable() {
    StopAllRoutines();
    if (audioDevice) audioDevice->Stop();
    audioDevice.reset();
    recording = false;
}
