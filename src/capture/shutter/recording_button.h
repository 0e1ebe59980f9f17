#pragma once
// The camera screen's shutter: a short press takes a photo, a press held past the video delay
// records a video while the finger stays down (up to the maximum time), and sliding the pressed
// button to the top of its track locks the recording until the next tap. It captures nothing
// itself: it raises the events the capture components listen to.

#include <vector>

#include "capture/shutter/pointer_handler.h"
#include "capture/shutter/watermark_controller.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/math/color.h"

class RecordingButton : public engine::Component {
public:
    // Raised one end-of-frame after a photo release: the photo must be taken now.
    static inline engine::StaticEvent<> onPhotoButtonPressed{true};
    // Raised in the release frame, before onPhotoButtonPressed.
    static inline engine::StaticEvent<> onBeforePhotoTaken{true};
    engine::Event<> onVideoButtonPressed;
    engine::Event<> onVideoButtonReleased;

    float delayForVideoModeStarting = 1.0f;  // seconds of press before a video starts
    float lockActivation = 1.0f;             // fraction of the slide travel that locks
    float maxVideoTime = 15.0f;              // seconds; also the full turn of the ring

    engine::Ref<PointerHandler> recordingButton;
    engine::Ref<engine::RectTransform> recordingButtonParentRectTransform;  // the slide track
    engine::Ref<engine::Image> recordingButtonOutline;                      // the progress ring
    engine::Ref<engine::Image> lockImage;
    engine::Ref<engine::Image> lockArrow;
    engine::Ref<engine::GameObject> StopIcon;
    engine::Color defaultColor = engine::Color::white;
    engine::Color clickedColor = engine::Color::white;
    engine::Ref<engine::Image> photoBtnCenter;
    engine::Ref<WatermarkController> watermark;
    engine::Ref<engine::GameObject> BlockingPanel;  // swallows input while a capture is finished

    engine::Ref<engine::RectTransform> recordingButtonRectTransform;  // set when first run
    float maxButtonMovingHeight = 0;                                  // slide travel, canvas units

    bool isLocked = false;
    bool isRecording = false;
    double currentTime = 0;  // application time at which the recording started
    float minVideoTime = 0.1f;

    std::vector<engine::Ref<engine::GameObject>> hidableItems;  // hidden while recording
    engine::Ref<engine::GameObject> oBtns;                      // other camera-screen buttons
    engine::Ref<engine::GameObject> cPanel;                     // the content panel

    bool skipUpH = false;    // swallow the next pointer-up
    bool isBtnHeld = false;  // a finger is down on the button
    bool isBlocked = false;  // photo releases wait (timed block) or are ignored (loading panel)

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Listener of ComplexRecordingController::ShowLoadingPanel.
    void BlockButtonAction(bool block);

    void OnPointerDown(engine::PointerEventData& eventData);
    void OnPointerUp(engine::PointerEventData& eventData);

    bool pressRoutineRunning() const { return pressRoutine_.running(); }

    static constexpr double kUnblockDelay = 1.0;
    static constexpr float kBlockedAlpha = 0.4f;  // the centre's opacity while blocked, times its own
    static constexpr double kVibrateLead = 0.3;  // the press routine vibrates this long before a video

private:
    struct PressData {
        int pointerId = -1;
        engine::Vector2 position;
    };

    engine::Routine PressRoutine(PressData press);
    engine::Routine SlideRoutine(PressData press);
    engine::Routine UnblockRoutine();
    engine::Routine StopAtEndOfFrame(bool tapStop);
    engine::Routine StopAfter(double seconds);
    engine::Routine PhotoAtEndOfFrame();

    void AddHandlers();
    void RemoveHandlers();
    void ClearFlags();
    void StartUnblock();
    void SetBlocked(bool blocked);
    void TakePhoto();
    void ShowRecordingLook(bool locked);
    void SetDefaultState();
    void ResetButtonPosition();
    void SetHidablesActive(bool active);
    void FinishCapture();  // activates the editor's objects and shows BlockingPanel
    void SetRecordingLocks(bool on);
    void ForcePlaceObjects();
    void StopRoutineHandle(engine::RoutineHandle& handle);

    engine::RoutineHandle pressRoutine_;
    engine::RoutineHandle slideRoutine_;
    engine::RoutineHandle UnblockC;
    engine::ListenerId downId_ = 0;
    engine::ListenerId upId_ = 0;
    bool handlersAdded_ = false;
    bool loadingListenerAdded_ = false;
    bool photoWaiting_ = false;  // a photo release during the timed block, taken when it ends
};
