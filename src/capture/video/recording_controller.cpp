/*
 * Carries a video from the shutter through the recorder to the editor, driven by events. The
 * shutter's pressed and released events start and stop the recorder, whose answer arrives later as
 * either an exported file or a failure. An exported file goes to StartVideoPostprocessing
 * directly, or first through the FFmpeg bridge when it needs turning. A failure opens no editor
 * and makes the shutter usable again. OnEnable and OnDisable add and remove the listeners as a
 * pair, tracked by subscribed_.
 */
#include "capture/video/recording_controller.h"

#include <sstream>

#include "capture/editor/postprocess_controller.h"
#include "capture/export/export_files.h"
#include "capture/export/ffmpeg_bridge.h"
#include "ui/layout/orientation_notifier.h"
#include "engine/core/log.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/complex_recording_controller.h"
#include "hub/mode_hub.h"

using namespace engine;
using FaceTracker::VisageDeviceOrientation;

namespace FaceTracker {

void RecordingController::OnEnable() {
    if (!recordingButton) return;
    if (recordingController) {
        recordingController->OnVideoWasExported.Add(this, &RecordingController::OnVideoExported);
        recordingController->OnRecordingFailed.Add(this, &RecordingController::OnRecordingFailed);
    }
    recordingButton->onVideoButtonPressed.Add(this, &RecordingController::StartRecording);
    recordingButton->onVideoButtonReleased.Add(this, &RecordingController::StopRecording);
    subscribed_ = true;
}

void RecordingController::OnDisable() {
    // An OnEnable without a button subscribed nothing, so there is nothing to remove.
    if (!subscribed_) return;
    if (recordingController) {
        recordingController->OnVideoWasExported.Remove(this, &RecordingController::OnVideoExported);
        recordingController->OnRecordingFailed.Remove(this, &RecordingController::OnRecordingFailed);
    }
    if (recordingButton) {
        recordingButton->onVideoButtonPressed.Remove(this, &RecordingController::StartRecording);
        recordingButton->onVideoButtonReleased.Remove(this, &RecordingController::StopRecording);
    }
    subscribed_ = false;
}

void RecordingController::StartRecording() {
    if (!recordingController || !recordingRect) {
        Log::Error("RecordingController: recorder or capture frame missing; nothing is recorded");
        return;
    }
    recordingController->StartRecording(*recordingRect);
}

void RecordingController::StopRecording() {
    FacebookInitializer::FB_VideoCreatedEvent.RaiseIfExists();
    // The source is set before the recorder is told to stop, so it is in place by the time the
    // exported file reaches the editor.
    if (auto* editor = PostprocessController::Instance())
        editor->source = FacebookInitializer::CreatedFileSource::CreateNew;
    if (recordingController) recordingController->StopRecording();
    OnStopRecording.Raise();
}

int RecordingController::GetTrackerRotation() {
    switch (OrientationNotifier::GetDeviceOrientation()) {
        case VisageDeviceOrientation::LandscapeRight:
            return 90;
        case VisageDeviceOrientation::LandscapeLeft:
            return -90;
        default:
            return 0;
    }
}

void RecordingController::OnVideoExported(const std::string& path) {
    ModeHub::ExternalCloseRecordingPanel.RaiseIfExists();
    auto* panels = RecordingPanelActivator::Instance();
    // Path, rotation and panel kind are fixed here and copied into the callbacks, so later changes
    // of device orientation or panel cannot affect this video. Only the Masks and ARObjects kinds
    // get a rotation; others keep 0.
    HandOff handOff{path, 0, panels ? panels->CurrentRecordingPanelType : RecordingPanelType::None};
    if (handOff.kind == RecordingPanelType::Masks || handOff.kind == RecordingPanelType::ARObjects)
        handOff.rotation = GetTrackerRotation();
    if (handOff.rotation == 0) {
        StartVideoPostprocessing(handOff.path, 0, handOff.kind);
        return;
    }
    auto* bridge = FFMpegBridge::Instance();
    if (!bridge) {
        StartVideoPostprocessing(handOff.path, float(handOff.rotation), handOff.kind);
        return;
    }
    // The callbacks can outlive this component, so they hold a Ref and test it before opening the
    // editor.
    Ref<RecordingController> self(this);
    bridge->SetVideoRotation(
        handOff.path, handOff.rotation,
        [self, handOff](const std::string& rotatedPath) {
            // The turned copy is what gets edited; the recording as made is not needed any more.
            if (rotatedPath != handOff.path && ExportFiles::IsOwnRecording(handOff.path))
                ExportFiles::RemoveIfPresent(handOff.path);
            // The turn is already in the file, so the editor gets 0. A Masks video with the device
            // in LandscapeRight is turned by 90 here and then passed on with rotation 0.
            if (self) self->StartVideoPostprocessing(rotatedPath, 0, handOff.kind);
        },
        [](const std::string&) {},
        [self, handOff](const std::string&) {
            Log::Error("FFMPEG addeding video rotation Error Used path - " + handOff.path);
            // When turning fails the video is not lost: the unturned file goes on with its angle,
            // 90 or -90, as it does without a bridge.
            if (self) self->StartVideoPostprocessing(handOff.path, float(handOff.rotation), handOff.kind);
        });
}

void RecordingController::OnRecordingFailed(const std::string& error) {
    (void)error;
    if (recordingButton) {
        // The shutter showed this panel when the capture ended and does not hide it itself; left
        // up, it would go on swallowing input.
        if (recordingButton->BlockingPanel) recordingButton->BlockingPanel->SetActive(false);
        // The shutter detached itself after the stop; enabling it again makes the camera usable.
        if (recordingButton->enabled()) {
            recordingButton->SetEnabled(false);
            recordingButton->SetEnabled(true);
        }
    }
    ComplexRecordingController::ShowError.RaiseIfExists(recordingFailedText, true);
}

// The rotation is the turn the file still needs, 0 for one that is already upright.
void RecordingController::StartVideoPostprocessing(const std::string& path, float rotation,
                                                   RecordingPanelType kind) {
    std::ostringstream angle;
    // A stream prints 90 where std::to_string would give 90.000000.
    angle << rotation;
    Log::Info("Start Video Postprocessing for path " + path + "; Rotation - " + angle.str());
    if (auto* panels = RecordingPanelActivator::Instance()) panels->DeactivateAll();
    OnStartPostprocess.Raise();
    // The recorder is cleared after the listeners of OnStartPostprocess have run and before the
    // editor opens.
    if (recordingController) recordingController->ClearRecorder();
    if (editorEntry) {
        editorEntry(path, rotation, kind);
    } else if (auto* editor = PostprocessController::Instance()) {
        editor->StartPostprocess(path, rotation, kind);
    }
}

}  // namespace FaceTracker
