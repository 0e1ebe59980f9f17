#pragma once
// Joins the shutter to the video recorder and the recorder to the post-process editor: starts and
// stops the recorder on the shutter's video events and, when the file is written, closes the camera
// screen, turns the video upright when the device was held sideways, and opens the editor with it.

#include <functional>
#include <string>

#include "capture/shutter/recording_button.h"
#include "capture/video/recording_panel_activator.h"
#include "capture/video/video_recording_controller.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gui/rect_transform.h"

namespace FaceTracker {

class RecordingController : public engine::Component {
public:
    engine::Ref<RecordingButton> recordingButton;  // without it the component stays inert
    engine::Ref<engine::RectTransform> recordingRect;
    engine::Ref<VideoRecordingController> recordingController;
    // Raised right after the recorder was told to stop.
    engine::Event<> OnStopRecording;
    // Raised right before the editor is opened.
    engine::Event<> OnStartPostprocess;

    // Where a finished video goes (path, rotation, panel kind); unset opens PostprocessController.
    std::function<void(const std::string&, float, RecordingPanelType)> editorEntry;

    // Text shown when a recording could not be written.
    std::string recordingFailedText = "The video could not be saved. Please try again.";

    void OnEnable() override;
    void OnDisable() override;

    void StartRecording();
    void StopRecording();
    void OnVideoExported(const std::string& path);
    void OnRecordingFailed(const std::string& error);

    // 90 for landscape right, -90 for landscape left, 0 otherwise.
    static int GetTrackerRotation();

private:
    struct HandOff {
        std::string path;
        int rotation = 0;
        RecordingPanelType kind = RecordingPanelType::None;
    };
    void StartVideoPostprocessing(const std::string& path, float rotation, RecordingPanelType kind);

    bool subscribed_ = false;
};

}  // namespace FaceTracker
