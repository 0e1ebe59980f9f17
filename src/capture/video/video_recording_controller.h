#pragma once
// Sizes a recording from the capture frame, the screen and the device's load, drives ReplayCam,
// and hands the written file on through OnVideoWasExported (or the failure through
// OnRecordingFailed).

#include <string>

#include "capture/video/replay_cam.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "facetracking/tracker/tracker_basic.h"

class VideoRecordingController : public engine::Component {
public:
    struct VideoSize {
        int width = 0;
        int height = 0;
        bool operator==(const VideoSize&) const = default;
    };

    // The written file's path.
    engine::Event<const std::string&> OnVideoWasExported;
    // The recording could not be written; the message says why.
    engine::Event<const std::string&> OnRecordingFailed;

    engine::Ref<engine::Image> uiActionsBlockerImage;  // optional
    engine::Ref<ReplayCam> replayCam;
    engine::Ref<engine::Text> progressText;  // optional
    bool isFaceMaskRecording = false;
    engine::Ref<FaceTracker::TrackerBasic> tb;  // may be absent

    static constexpr const char* kProgressText = "Recording, please wait";
    static constexpr double kSlowFrame = 0.034;

    // Sizes and starts a recording of the frame.
    void StartRecording(const engine::RectTransform& recordingRect);
    // The file path arrives later through OnVideoWasExported.
    void StopRecording();
    void ClearRecorder();

    // Called by ReplayCam when the writing failed: hides the widgets and raises OnRecordingFailed.
    void RecordingFailed(const std::string& error);

    // The video size for a frame of w x h canvas units rotated by rotationDegrees about the screen
    // axis, on a screen whose longer side is screenLongSide pixels; reducedLoad picks the smaller
    // long side (the tracker's alternative frame path on, or a slow last frame).
    static VideoSize ChooseVideoSize(float w, float h, float rotationDegrees, bool isFaceMaskRecording,
                                     int screenLongSide, bool reducedLoad);

private:
    void SetWidgetsShown(bool shown);
};
