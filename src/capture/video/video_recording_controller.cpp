/*
 * Derives the video's size from the capture frame, the screen and the current load, then starts
 * the ReplayCam with itself as the controller that receives the outcome. The progress text and the
 * input blocker stay up from the start until a stop or a failure.
 */
#include "capture/video/video_recording_controller.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

using namespace engine;

namespace {
std::string Num(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
std::string Pair(float w, float h) { return "(" + Num(w) + ", " + Num(h) + ")"; }

// Nearest integer, halves to even.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

VideoRecordingController::VideoSize VideoRecordingController::ChooseVideoSize(
    float w, float h, float rotationDegrees, bool isFaceMaskRecording, int screenLongSide, bool reducedLoad) {
    // Brings any angle into 0 to 359, negative ones included: -90 becomes 270.
    int r = ((RoundEven(rotationDegrees) % 360) + 360) % 360;
    Log::Info("Rotation Before Recording " + std::to_string(r) + " - " + Num(rotationDegrees));
    if (!isFaceMaskRecording && (r == 90 || r == 270)) {
        Log::Info("Change Rect Size! Before - " + Pair(w, h));
        std::swap(w, h);
        Log::Info("Change Rect Size! After - " + Pair(w, h));
    }
    // A 1170 x 2532 frame on a screen 2532 long, without reduced load, gets height 1280 and width
    // 591, which the evening step below raises to 592.
    int longSide = screenLongSide > 1280 ? (reducedLoad ? 1080 : 1280) : (reducedLoad ? 720 : 1080);
    VideoSize size;
    if (w > h) {
        size.width = longSide;
        size.height = RoundEven(double(h) * longSide / w);
    } else {
        size.height = longSide;
        // Also covers an empty frame, where h is 0 and the division must not happen.
        size.width = h > 0 ? RoundEven(double(w) * longSide / h) : 0;
    }
    // Common video encoding stores colour at half resolution and needs even sides.
    if (size.width % 2 != 0) ++size.width;
    if (size.height % 2 != 0) ++size.height;
    return size;
}

void VideoRecordingController::StartRecording(const RectTransform& recordingRect) {
    SetWidgetsShown(true);
    Rect rect = recordingRect.rect();
    float angle = recordingRect.eulerAngles().z;
    // One slow frame just before the start is enough to choose the smaller size for the whole
    // recording.
    bool reducedLoad = (tb && tb->isCVUsed) || Time::unscaledDeltaTime() > kSlowFrame;
    int screenLong = std::max(Screen::width(), Screen::height());
    VideoSize size =
        ChooseVideoSize(rect.width, rect.height, angle, isFaceMaskRecording, screenLong, reducedLoad);
    if (!replayCam) {
        Log::Error("VideoRecordingController: no ReplayCam to record with");
        RecordingFailed("No recorder is set up");
        return;
    }
    replayCam->videoWidth = size.width;
    replayCam->videoHeight = size.height;
    Log::Info("requested dimentions: " + std::to_string(size.width) + "x" + std::to_string(size.height));
    replayCam->StartRecording(this);
}

void VideoRecordingController::StopRecording() {
    SetWidgetsShown(false);
    if (replayCam) replayCam->StopRecording(false);
}

void VideoRecordingController::ClearRecorder() {
    if (replayCam) replayCam->ClearRecorder();
}

void VideoRecordingController::RecordingFailed(const std::string& error) {
    Log::Error("Video recording failed: " + error);
    // Needed here too, because a failed start can arrive without any StopRecording; hiding twice
    // does no harm.
    SetWidgetsShown(false);
    OnRecordingFailed.Raise(error);
}

void VideoRecordingController::SetWidgetsShown(bool shown) {
    if (progressText) {
        if (shown) progressText->SetText(kProgressText);
        progressText->gameObject().SetActive(shown);
    }
    if (uiActionsBlockerImage) uiActionsBlockerImage->gameObject().SetActive(shown);
}
