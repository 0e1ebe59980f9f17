#pragma once
// Records the output of a list of scene cameras into an MP4 file, with microphone sound when the
// permission was granted, and makes one short throw-away recording when the camera screen first
// opens so that the recorder and the microphone are warm before the user's first video.

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/gfx/camera.h"
#include "engine/gui/rect_transform.h"

namespace engine {
class MP4Recorder;
class RealtimeClock;
class CameraInput;
}  // namespace engine
namespace platform {
class AudioInputDevice;
}

class VideoRecordingController;

class ReplayCam : public engine::Component {
public:
    int videoWidth = 1280;
    int videoHeight = 720;
    bool recordMicrophone = false;
    std::shared_ptr<engine::MP4Recorder> recorder;
    std::shared_ptr<engine::CameraInput> cameraInput;
    engine::Ref<VideoRecordingController> videoRecordingController;  // none for the warm-up
    // The screen's cameras in drawing order; those switched off add nothing to a frame.
    std::vector<engine::Ref<engine::Camera>> recordingCameras;
    int device = -1;  // microphone index; -1 is the default device
    bool hasMicPermission = false;
    std::shared_ptr<platform::AudioInputDevice> audioDevice;
    std::shared_ptr<engine::RealtimeClock> clock;
    std::atomic<bool> recording{false};

    static constexpr int kFrameRate = 30;
    static constexpr int kVideoBitRate = 4'000'000;
    static constexpr int kKeyFrameInterval = 2;
    static constexpr int kAudioBitRate = 64'000;
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannelCount = 2;

    ReplayCam() = default;
    ReplayCam(const ReplayCam& other);

    void OnDisable() override;

    // Starts the microphone-permission routine and the warm-up recording.
    void StartFakeRecording();
    // Starts a recording at videoWidth x videoHeight; targetRect is not used.
    void StartRecording(VideoRecordingController* controller,
                        const engine::RectTransform* targetRect = nullptr);
    // Ends the recording. The file arrives later at the controller; the warm-up's file is deleted
    // and nobody is told, whether or not the writing succeeded.
    void StopRecording(bool initialRecording);
    // Microphone buffers (interleaved floats); stamped with the recording clock.
    void CommitAudioFrames(std::span<const float> samples, double timestamp);
    void ClearRecorder();

    // Where the next recording is written.
    std::filesystem::path outputPath;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ReplayCam>(); }
    std::string typeName() const override { return "ReplayCam"; }

private:
    engine::Routine MicPermissionRoutine();
    engine::Routine FakeRecordingRoutine();
    void OpenAudioDevice(bool start);
    void OnFinished(bool initialRecording, bool ok, const std::string& path, const std::string& error,
                    const std::filesystem::path& requested);

    int sampleRate_ = kSampleRate;
    int channelCount_ = kChannelCount;
    int recordingIndex_ = 0;
    std::filesystem::path requestedPath_;
    std::string startError_;  // why the last start made no recorder; reported at the stop
    std::mutex audioMutex_;   // the microphone's thread reads recorder and clock
};
