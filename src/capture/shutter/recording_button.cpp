/*
 * Turns pointer presses on the shutter into photo and video events, with routines for the steps
 * that take time. A press starts PressRoutine; a release before the video begins stops it and
 * takes a photo, while a release during an unlocked recording ends the video. SlideRoutine runs
 * beside a recording and can lock it, after which the next press stops it. Captures end through
 * SetDefaultState, which also removes the pointer handlers, so the button ignores presses until
 * OnEnable adds them again. isRecording, isLocked and isBtnHeld decide what the next pointer event
 * means.
 */
#include "capture/shutter/recording_button.h"

#include <algorithm>
#include <utility>

#include "arworld/ar_instantiate_controller.h"
#include "arworld/object_placing_in_2d_manager.h"
#include "capture/editor/postprocess_controller.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "platform/haptics/haptics.h"
#include "hub/complex_recording_controller.h"

using namespace engine;

namespace {
const char* Flag(bool b) { return b ? "True" : "False"; }
}  // namespace

void RecordingButton::Start() {
    if (recordingButton)
        recordingButtonRectTransform = dynamic_cast<RectTransform*>(&recordingButton->transform());
    float track = recordingButtonParentRectTransform ? recordingButtonParentRectTransform->rect().height : 0;
    float button = recordingButtonRectTransform ? recordingButtonRectTransform->rect().height : 0;
    // A 300 unit track with a 100 unit button leaves 200 of travel; a button taller than its track
    // leaves 0. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    maxButtonMovingHeight = std::clamp(track - button, 0.0f, std::max(track, 0.0f));
    if (!loadingListenerAdded_) {
        ComplexRecordingController::ShowLoadingPanel.Create().Add(this, &RecordingButton::BlockButtonAction);
        loadingListenerAdded_ = true;
    }
}

void RecordingButton::OnEnable() {
    AddHandlers();
    ClearFlags();
    if (watermark) watermark->HideWatermark();
    // ClearFlags has to run before this, because SetBlocked leaves the centre's colour alone while
    // isRecording is set.
    SetBlocked(true);
    StartUnblock();
}

void RecordingButton::OnDisable() {
    RemoveHandlers();
    ClearFlags();
    StopRoutineHandle(UnblockC);
    SetBlocked(false);
}

// Blocking has no time limit: it lasts until a call with false, and even then an active button
// stays blocked for another kUnblockDelay.
void RecordingButton::BlockButtonAction(bool block) {
    if (block) {
        SetBlocked(true);
        StopRoutineHandle(UnblockC);
        photoWaiting_ = false;  // a loading panel takes the screen: the waiting tap is void
    } else if (gameObject().activeInHierarchy()) {
        StartUnblock();
    } else {
        SetBlocked(false);
    }
}

void RecordingButton::StartUnblock() {
    StopRoutineHandle(UnblockC);
    if (!gameObject().activeInHierarchy()) {
        SetBlocked(false);
        return;
    }
    UnblockC = StartRoutine(UnblockRoutine());
}

Routine RecordingButton::UnblockRoutine() {
    co_await WaitForSeconds{kUnblockDelay};
    // The routine forgets its own handle here, because OnPointerUp reads a set UnblockC as a timed
    // block still in progress.
    UnblockC = {};
    // The waiting photo is read out before SetBlocked(false), which clears the flag. With the one
    // second delay, a tap released 0.4 s after enabling is taken at 1.0 s.
    const bool waiting = std::exchange(photoWaiting_, false);
    SetBlocked(false);
    if (waiting && !isRecording && handlersAdded_) {
        if (watermark) watermark->ShowWatermark();
        TakePhoto();
    }
}

// Blocked, the centre is dimmed so the wait shows; a recording keeps its own look.
void RecordingButton::SetBlocked(bool blocked) {
    isBlocked = blocked;
    if (!blocked) photoWaiting_ = false;
    if (!photoBtnCenter || isRecording) return;
    Color look = defaultColor;
    if (blocked) look.a *= kBlockedAlpha;
    photoBtnCenter->color = look;
}

void RecordingButton::OnPointerDown(PointerEventData& eventData) {
    if (isBtnHeld) return;  // a second finger
    isBtnHeld = true;
    if (!isRecording) {
        if (watermark) watermark->ShowWatermark();
        StopRoutineHandle(pressRoutine_);
        pressRoutine_ = StartRoutine(PressRoutine(PressData{eventData.pointerId, eventData.position}));
    } else if (isLocked) {
        // The tap that ends a hands-free recording.
        if (watermark) watermark->HideWatermark();
        FinishCapture();
        StartRoutine(StopAtEndOfFrame(true));
    }
    Log::Info("Down");
}

void RecordingButton::OnPointerUp(PointerEventData&) {
    if (skipUpH) {
        skipUpH = false;
        return;
    }
    if (!isBtnHeld) return;
    isBtnHeld = false;
    Log::Info(std::string("isRecording: ") + Flag(isRecording) + " isLocked: " + Flag(isLocked));
    if (isRecording) {
        // The finger that slid the button to the lock lifts here; the recording goes on until the
        // next press or maxVideoTime.
        if (isLocked) return;
        double elapsed = Time::time() - currentTime;
        // A video released too early is stretched to the minimum: released after 0.04 s with a
        // minimum of 0.1 s, it runs 0.06 s longer.
        if (elapsed < minVideoTime) {
            StartRoutine(StopAfter(minVideoTime - elapsed));
        } else {
            FinishCapture();
            StartRoutine(StopAtEndOfFrame(false));
        }
        if (watermark) watermark->HideWatermark();
        return;
    }
    if (isBlocked) {
        // The press must not turn into a video; during the timed block the photo waits for its end.
        StopRoutineHandle(pressRoutine_);
        // Without a running timer the block comes from a loading panel, and the tap is dropped
        // instead of kept.
        if (UnblockC) photoWaiting_ = true;
        if (watermark) watermark->HideWatermark();
        return;
    }
    TakePhoto();
}

// Everything up to onBeforePhotoTaken happens in the calling frame, with the placing events raised
// first; the photo event itself waits for the end of the frame.
void RecordingButton::TakePhoto() {
    StopRoutineHandle(pressRoutine_);  // a photo: the press must not turn into a video now
    FinishCapture();
    ForcePlaceObjects();
    onBeforePhotoTaken.RaiseIfExists();
    StartRoutine(PhotoAtEndOfFrame());
    if (watermark) watermark->HideWatermark();
}

Routine RecordingButton::PhotoAtEndOfFrame() {
    co_await EndOfFrame{};
    // The idle look and the hidden items are restored before the photo event, so its listeners
    // find the button already reset.
    SetDefaultState();
    platform::Haptics::Vibrate();
    onPhotoButtonPressed.RaiseIfExists();
    StopRoutineHandle(pressRoutine_);
    ResetButtonPosition();
}

// The wait is split around the vibration: a 1.0 s delay becomes 0.7 s, the vibration, then 0.3 s.
// A delay shorter than kVibrateLead still takes the full 0.3 s. A release in either wait stops the
// routine and becomes a photo.
Routine RecordingButton::PressRoutine(PressData press) {
    co_await WaitForSeconds{std::max(0.0, double(delayForVideoModeStarting) - kVibrateLead)};
    platform::Haptics::Vibrate();
    ForcePlaceObjects();
    co_await WaitForSeconds{kVibrateLead};

    onVideoButtonPressed.Raise();
    SetRecordingLocks(true);
    // This sets isRecording, so from here on a release ends a video instead of taking a photo.
    ShowRecordingLook(false);
    StopRoutineHandle(slideRoutine_);
    ResetButtonPosition();
    slideRoutine_ = StartRoutine(SlideRoutine(press));
    currentTime = Time::time();
    if (recordingButtonOutline) recordingButtonOutline->SetFillAmount(0);
    SetHidablesActive(false);

    co_await NextFrame{};
    // The limit holds for locked recordings too, since locking ends only SlideRoutine. At 7.5 of
    // 15 seconds the ring is half full.
    while (Time::time() - currentTime < maxVideoTime) {
        if (recordingButtonOutline)
            recordingButtonOutline->SetFillAmount(float((Time::time() - currentTime) / maxVideoTime));
        co_await NextFrame{};
    }
    FinishCapture();
    co_await NextFrame{};
    SetRecordingLocks(false);
    isLocked = false;
    onVideoButtonReleased.Raise();
    SetDefaultState();  // stops this routine as well
}

Routine RecordingButton::SlideRoutine(PressData press) {
    // Follows the pointer that made the press, a negative id meaning the mouse. Once that pointer
    // is gone the fallback, the previous height, gives a movement of zero and the button stays
    // put.
    auto readY = [&](float fallback) {
        if (press.pointerId < 0) return Input::GetMouseButton(0) ? Input::mousePosition().y : fallback;
        for (const auto& t : Input::touches())
            if (t.fingerId == press.pointerId) return t.position.y;
        return fallback;
    };
    // Starting from the press position makes movement during the video delay count in the first
    // step.
    float previous = press.position.y;
    while (true) {
        co_await NextFrame{};
        if (!recordingButtonRectTransform) continue;
        float current = readY(previous);
        Vector2 pos = recordingButtonRectTransform->anchoredPosition();
        // At the top the clamp yields exactly maxButtonMovingHeight, so the ratio below can reach
        // a lockActivation of 1.0. With 200 of travel, 150 up and 50 back gives 100, a ratio of
        // 0.5.
        float height = std::clamp(pos.y + (current - previous), 0.0f, maxButtonMovingHeight);
        recordingButtonRectTransform->SetAnchoredPosition(Vector2{pos.x, height});
        // A track with no travel never locks.
        if (maxButtonMovingHeight > 0 && height / maxButtonMovingHeight >= lockActivation) {
            ResetButtonPosition();
            ShowRecordingLook(true);
            co_return;
        }
        previous = current;
    }
}

Routine RecordingButton::StopAfter(double seconds) {
    co_await WaitForSeconds{seconds};
    FinishCapture();
    co_await StopAtEndOfFrame(false);
}

// Runs without a stored handle, so SetDefaultState, which stops the press and slide routines, does
// not cut it off before the release event is raised.
Routine RecordingButton::StopAtEndOfFrame(bool tapStop) {
    co_await EndOfFrame{};
    SetDefaultState();
    if (tapStop) platform::Haptics::Vibrate();
    isLocked = false;
    onVideoButtonReleased.Raise();
    SetRecordingLocks(false);
    if (tapStop) {
        StopRoutineHandle(slideRoutine_);
        ResetButtonPosition();
        skipUpH = true;
    } else {
        StopRoutineHandle(pressRoutine_);
        ResetButtonPosition();
    }
}

void RecordingButton::ShowRecordingLook(bool locked) {
    isLocked = locked;
    isRecording = true;
    if (lockArrow) lockArrow->gameObject().SetActive(!locked);
    if (lockImage) {
        lockImage->gameObject().SetActive(true);
        lockImage->color = locked ? Color::white : Color{1, 1, 1, 0.5f};
    }
    if (recordingButtonOutline) recordingButtonOutline->gameObject().SetActive(true);
    if (StopIcon) StopIcon->SetActive(true);
    if (photoBtnCenter) photoBtnCenter->color = clickedColor;
}

// Must be the last step of a routine held in pressRoutine_ or slideRoutine_, because it stops
// both.
void RecordingButton::SetDefaultState() {
    isLocked = false;
    isRecording = false;
    isBtnHeld = false;
    SetHidablesActive(true);
    StopRoutineHandle(pressRoutine_);
    StopRoutineHandle(slideRoutine_);
    RemoveHandlers();
    if (recordingButtonOutline) {
        recordingButtonOutline->SetFillAmount(1);
        recordingButtonOutline->gameObject().SetActive(true);
    }
    ResetButtonPosition();
    if (StopIcon) StopIcon->SetActive(false);
    if (photoBtnCenter) photoBtnCenter->color = defaultColor;
    if (lockArrow) lockArrow->gameObject().SetActive(false);
    if (lockImage) {
        lockImage->gameObject().SetActive(false);
        lockImage->color = Color{1, 1, 1, 0.5f};
    }
}

void RecordingButton::ResetButtonPosition() {
    if (recordingButtonRectTransform) recordingButtonRectTransform->SetAnchoredPosition(Vector2{0, 0});
}

void RecordingButton::SetHidablesActive(bool active) {
    if (cPanel) cPanel->SetActive(active);
    if (oBtns) oBtns->SetActive(active);
    for (auto& item : hidableItems)
        if (item) item->SetActive(active);
}

void RecordingButton::FinishCapture() {
    if (auto* editor = PostprocessController::Instance()) editor->ActivateAllPostprocessObjects();
    if (BlockingPanel) BlockingPanel->SetActive(true);
}

// Each path that ends a recording has to switch these off again, as both flags live outside this
// button.
void RecordingButton::SetRecordingLocks(bool on) {
    ARInstantiateController::RecordingLock.get() = on;
    ObjectPlacingIn2DManager::RecordingLock.get() = on;
}

void RecordingButton::ForcePlaceObjects() {
    ARInstantiateController::ForcePlaceObject.RaiseIfExists();
    ObjectPlacingIn2DManager::ForcePlaceObject.RaiseIfExists();
}

void RecordingButton::AddHandlers() {
    if (handlersAdded_ || !recordingButton) return;
    downId_ = recordingButton->onPointerDown.Add([this](PointerEventData& d) { OnPointerDown(d); }, this);
    upId_ = recordingButton->onPointerUp.Add([this](PointerEventData& d) { OnPointerUp(d); }, this);
    handlersAdded_ = true;
}

void RecordingButton::RemoveHandlers() {
    if (!handlersAdded_) return;
    if (recordingButton) {
        recordingButton->onPointerDown.Remove(downId_);
        recordingButton->onPointerUp.Remove(upId_);
    }
    // Cleared even when the button is gone, so that a later AddHandlers can register on a new one.
    handlersAdded_ = false;
}

void RecordingButton::ClearFlags() {
    photoWaiting_ = false;
    isLocked = false;
    isRecording = false;
    skipUpH = false;
    isBtnHeld = false;
}

void RecordingButton::StopRoutineHandle(RoutineHandle& handle) {
    if (handle) StopRoutine(handle);
    // An emptied handle makes a second stop harmless and lets callers test whether a routine is
    // pending.
    handle = {};
}
