/*
 * Plays scripted finger movements on the shutter and checks when photos and videos are raised. The
 * fixture builds the shutter's objects in code and attaches counters and time stamps to its
 * events. Play runs frames up to the time of a step, then acts on the pointer handler, the
 * injected touch or the loading event. The parameterised test compares the records with a table of
 * cases, while the last test follows one long session for colours, vibrations and the watermark.
 * Times count from t0, which a test sets after Build and the first wait.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "arworld/ar_instantiate_controller.h"
#include "arworld/object_placing_in_2d_manager.h"
#include "capture/shutter/pointer_handler.h"
#include "capture/shutter/recording_button.h"
#include "capture/shutter/watermark_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "platform/haptics/haptics.h"
#include "hub/complex_recording_controller.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

enum class Act { Down, Up, Slide, SecondDown, LoadingOn, LoadingOff };

struct Step {
    double at;  // seconds after the shutter became ready
    Act act;
    float y = 0;  // Slide: the finger's new screen height
};

// An unset time does not mean the same for all fields: without videoStart or videoStop the event
// must not be raised, whereas an unset photoAt or a forcePlaced of -1 just skips that check.
struct Expect {
    int photos = 0;
    std::optional<double> photoAt;  // of the first photo, when checked
    std::optional<double> videoStart;
    std::optional<double> videoStop;
    bool locked = false;   // seen locked at some point
    int forcePlaced = -1;  // per placement controller, when checked
};

// The two fields after expect have defaults, so most cases leave them out. A case that changes
// readyAfter has to give trackHeight as well, because the initialisers go by position.
struct PressCase {
    std::string name;
    std::vector<Step> script;
    double until;
    Expect expect;
    float trackHeight = 400;
    double readyAfter = 1.5;  // seconds after enabling before the script starts
};

// GoogleTest finds this overload through the type's namespace and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

constexpr float kButtonHeight = 100;
// The finger's starting height. Slide steps give absolute heights, so a slide to 500 is a lift of
// 400.
constexpr float kFingerX = 50, kFingerY = 100;
constexpr double kFrame = 1.0 / 60.0;

// A shutter with its track, button, ring, padlock, panels and watermark, driven by a scripted finger.
class ShutterTest : public testing_support::EngineTest, public ::testing::WithParamInterface<PressCase> {
protected:
    RectTransform& MakeRect(const char* name, Transform* parent, Vector2 size) {
        auto& go = GameObject::CreateWith(std::make_unique<RectTransform>(), name, parent);
        auto& rt = static_cast<RectTransform&>(go.transform());
        rt.SetSizeDelta(size);
        return rt;
    }

    // Must run once per test, before t0 is set. The track height is a parameter because the room
    // left above the button decides whether a slide can lock.
    void Build(float trackHeight) {
        auto& canvas = MakeRect("Canvas", nullptr, {1080, 1920});
        auto& track = MakeRect("Track", &canvas, {200, trackHeight});
        auto& buttonRect = MakeRect("Button", &track, {100, kButtonHeight});
        handler = &buttonRect.gameObject().AddComponent<PointerHandler>();
        auto& ring = MakeRect("Ring", &canvas, {100, 100}).gameObject().AddComponent<Image>();
        auto& lock = MakeRect("Lock", &canvas, {40, 40}).gameObject().AddComponent<Image>();
        auto& arrow = MakeRect("Arrow", &canvas, {40, 40}).gameObject().AddComponent<Image>();
        auto& center = MakeRect("Center", &buttonRect, {80, 80}).gameObject().AddComponent<Image>();
        blocking = &GameObject::Create("BlockingPanel");
        blocking->SetActive(false);
        panel = &GameObject::Create("ContentPanel");
        watermark = &GameObject::Create("Watermark").AddComponent<WatermarkController>();

        auto& host = GameObject::Create("Shutter");
        // The host stays inactive while its fields are filled in, so the button is not enabled
        // before its references are set. Activating it at the end starts the one-second block on
        // photos.
        host.SetActive(false);
        button = &host.AddComponent<RecordingButton>();
        button->recordingButton = handler;
        button->recordingButtonParentRectTransform = &track;
        button->recordingButtonOutline = &ring;
        button->lockImage = &lock;
        button->lockArrow = &arrow;
        button->StopIcon = &GameObject::Create("StopIcon");
        button->photoBtnCenter = &center;
        button->clickedColor = Color{1, 0, 0, 1};
        button->watermark = watermark;
        button->BlockingPanel = blocking;
        button->cPanel = panel;
        // The empty entry makes the button cope with a list that has a gap in it.
        button->hidableItems = {&GameObject::Create("Hidable"), nullptr};

        RecordingButton::onPhotoButtonPressed->Add([this] { ++photos; });
        RecordingButton::onBeforePhotoTaken->Add([this] { beforePhotoAt.push_back(Now()); });
        button->onVideoButtonPressed.Add([this] { videoStart = Now(); });
        button->onVideoButtonReleased.Add([this] { videoStop = Now(); });
        ARInstantiateController::ForcePlaceObject.Create().Add([this] { ++arForcePlaced; });
        ObjectPlacingIn2DManager::ForcePlaceObject.Create().Add([this] {
            ++flatForcePlaced;
            // Both counters match here only if the AR event was raised first for the same
            // placement. This is also why the cases need to compare just one of the two counters.
            EXPECT_EQ(arForcePlaced, flatForcePlaced) << "the AR placer goes first";
        });
        host.SetActive(true);
        Frames(1);
    }

    double Now() const { return Time::time() - t0; }

    // One frame, with the finger's touch injected when it is down.
    void Frame() {
        // The press arrives through the handler, but a slide reaches the button through the touch
        // injected here. It has to be set before the frame runs, so that the frame sees the
        // current height.
        if (fingerDown) {
            Touch t;
            t.fingerId = 0;
            t.position = {kFingerX, fingerY};
            t.phase = TouchPhase::Stationary;
            Input::SetTouches({t});
        }
        Frames(1, kFrame);
        // Sticky on purpose: the lock is released when the video stops, so looking at isLocked
        // after the script would miss it.
        if (button->isLocked) lockedSeen = true;
        // Overwritten in each frame that ends with a recording in progress, so it keeps the state
        // of the last such frame. Both placement controllers must be locked for it to be true.
        if (button->isRecording)
            lockDuringVideo =
                ARInstantiateController::RecordingLock.get() && ObjectPlacingIn2DManager::RecordingLock.get();
    }
    // The small margin absorbs rounding in the summed frame times, which could otherwise cost one
    // frame too many. A time already passed returns at once.
    void RunTo(double t) {
        while (Now() + 1e-9 < t) Frame();
    }

    PointerEventData Pointer(int id) {
        PointerEventData d;
        d.pointerId = id;
        d.position = {kFingerX, fingerY};
        return d;
    }

    // Steps must be in ascending order of time. The clock is not reset, so successive calls
    // continue one session: a call with an empty script and until = 1.2 simply runs on to 1.2 s
    // after t0.
    void Play(const std::vector<Step>& script, double until) {
        for (const auto& step : script) {
            RunTo(step.at);
            switch (step.act) {
                case Act::Down: {
                    fingerDown = true;
                    fingerY = kFingerY;
                    auto d = Pointer(0);
                    handler->OnPointerDown(d);
                    break;
                }
                case Act::Up: {
                    auto d = Pointer(0);
                    fingerDown = false;
                    handler->OnPointerUp(d);
                    break;
                }
                case Act::Slide:
                    // No pointer event goes with a slide; the new height shows up in the touch of
                    // the next frame.
                    fingerY = step.y;
                    break;
                // Uses pointer id 1 while the first finger keeps id 0. The injected touch stays
                // that of the first finger.
                case Act::SecondDown: {
                    auto d = Pointer(1);
                    handler->OnPointerDown(d);
                    break;
                }
                case Act::LoadingOn:
                    ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(true);
                    break;
                case Act::LoadingOff:
                    ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(false);
                    break;
            }
        }
        RunTo(until);
    }

    RecordingButton* button = nullptr;
    PointerHandler* handler = nullptr;
    WatermarkController* watermark = nullptr;
    GameObject* blocking = nullptr;
    GameObject* panel = nullptr;
    double t0 = 0;
    bool fingerDown = false;
    float fingerY = kFingerY;
    int photos = 0;
    std::vector<double> beforePhotoAt;
    std::optional<double> videoStart, videoStop;
    bool lockDuringVideo = false;
    bool lockedSeen = false;
    int arForcePlaced = 0, flatForcePlaced = 0;
};

void ExpectTime(const std::optional<double>& actual, const std::optional<double>& expected,
                const char* what) {
    if (!expected) {
        EXPECT_FALSE(actual) << what << " raised at " << actual.value_or(0);
        return;
    }
    // Leaves this function when the event is absent, so the empty value is not dereferenced below.
    // The calling test carries on with its other checks.
    ASSERT_TRUE(actual) << what << " not raised";
    // Each wait of the routines ends in the first frame past its time.
    EXPECT_NEAR(*actual, *expected, 4 * kFrame) << what;
}

TEST_P(ShutterTest, PressScripts) {
    const PressCase& c = GetParam();
    Build(c.trackHeight);
    // Build has already run one frame since enabling, so one frame is taken off the wait.
    Seconds(c.readyAfter - kFrame);
    t0 = Time::time();
    Play(c.script, c.until);

    EXPECT_EQ(photos, c.expect.photos);
    EXPECT_EQ(int(beforePhotoAt.size()), c.expect.photos) << "onBeforePhotoTaken goes with every photo";
    if (c.expect.photoAt && !beforePhotoAt.empty()) EXPECT_NEAR(beforePhotoAt[0], *c.expect.photoAt, 4 * kFrame);
    ExpectTime(videoStart, c.expect.videoStart, "video start");
    ExpectTime(videoStop, c.expect.videoStop, "video stop");
    // A stop at 1.05 would still pass ExpectTime for 1.1, whose tolerance is 4 / 60 = 0.067 s.
    // This comparison is what holds the video to its minimum length.
    if (videoStart && videoStop) EXPECT_GE(*videoStop - *videoStart, button->minVideoTime - 1e-6);
    EXPECT_EQ(lockedSeen, c.expect.locked);
    if (c.expect.forcePlaced >= 0) EXPECT_EQ(flatForcePlaced, c.expect.forcePlaced);
    if (videoStart) EXPECT_TRUE(lockDuringVideo) << "placement locked while recording";
    // From here on the shutter must be back at rest: placement unlocked, no recording and no press
    // routine waiting, whichever way the script ended.
    EXPECT_FALSE(ARInstantiateController::RecordingLock.get());
    EXPECT_FALSE(ObjectPlacingIn2DManager::RecordingLock.get());
    EXPECT_FALSE(button->isRecording);
    EXPECT_FALSE(button->pressRoutineRunning()) << "no press left to start a video";
    // A case without a capture must leave the panel inactive, as Build created it.
    bool captured = c.expect.photos > 0 || c.expect.videoStart;
    EXPECT_EQ(blocking->activeSelf(), captured) << "the blocking panel covers a finished capture";
    EXPECT_TRUE(panel->activeSelf());
    // Slides may have moved the button along its track; it has to end at its resting position.
    EXPECT_EQ(static_cast<RectTransform&>(handler->transform()).anchoredPosition().y, 0.0f);
}

const Expect kNothing{};

// A hold starts a video 1 s after the press, and 15 s is the longest, hence 1 + 15 = 16. Placement
// is forced once at a step during the hold and once for a photo: a tap of 0.3 s gives 1, a release
// at 0.85 s gives 2, and a long hold gives 1. The track leaves 400 - 100 = 300 above the button,
// so lifting the finger by 400 locks while lifting it by 150 does not. After enabling, the block
// lasts 1 s, so with 0.3 s already gone the photo comes at 0.7.
INSTANTIATE_TEST_SUITE_P(
    Shutter, ShutterTest,
    ::testing::Values(
        PressCase{"TapTakesPhoto", {{0, Act::Down}, {0.3, Act::Up}}, 3, {.photos = 1, .forcePlaced = 1}},
        PressCase{"ReleaseAfterForcePlaceStepStillPhoto",
                  {{0, Act::Down}, {0.85, Act::Up}},
                  3,
                  {.photos = 1, .forcePlaced = 2}},
        PressCase{"HoldRecordsUntilRelease",
                  {{0, Act::Down}, {3, Act::Up}},
                  5,
                  {.videoStart = 1.0, .videoStop = 3.0, .forcePlaced = 1}},
        PressCase{"ShortVideoLastsMinTime",
                  {{0, Act::Down}, {1.05, Act::Up}},
                  3,
                  {.videoStart = 1.0, .videoStop = 1.1}},
        PressCase{"HoldPastMaxStopsAtMax",
                  {{0, Act::Down}, {17, Act::Up}},
                  18,
                  {.videoStart = 1.0, .videoStop = 16.0}},
        PressCase{"SlideLocksTapStops",
                  {{0, Act::Down}, {1.3, Act::Slide, 500}, {1.6, Act::Up}, {4, Act::Down}, {4.2, Act::Up}},
                  6,
                  {.videoStart = 1.0, .videoStop = 4.0, .locked = true}},
        PressCase{"LockedStopsAtMax",
                  {{0, Act::Down}, {1.3, Act::Slide, 500}, {1.6, Act::Up}},
                  17,
                  {.videoStart = 1.0, .videoStop = 16.0, .locked = true}},
        PressCase{"PartialSlideDoesNotLock",
                  {{0, Act::Down}, {1.3, Act::Slide, 250}, {2.0, Act::Up}},
                  3,
                  {.videoStart = 1.0, .videoStop = 2.0}},
        PressCase{"TrackNoTallerThanButtonNeverLocks",
                  {{0, Act::Down}, {1.3, Act::Slide, 900}, {2.5, Act::Up}},
                  4,
                  {.videoStart = 1.0, .videoStop = 2.5},
                  kButtonHeight},
        PressCase{"SecondFingerIgnored",
                  {{0, Act::Down}, {0.2, Act::SecondDown}, {0.4, Act::Up}},
                  3,
                  {.photos = 1}},
        // A tap in the second after the screen is enabled or a loading panel goes (a mask chosen) is
        // taken when that second is over, once however often the user taps.
        PressCase{"TapWhileBlockedAfterEnableTakenWhenFree",
                  {{0, Act::Down}, {0.2, Act::Up}},
                  4,
                  {.photos = 1, .photoAt = 0.7},
                  400,
                  0.3},
        PressCase{"TapShortlyAfterLoadingTakenWhenFree",
                  {{0, Act::LoadingOn}, {0.2, Act::LoadingOff}, {0.5, Act::Down}, {0.6, Act::Up}},
                  4,
                  {.photos = 1, .photoAt = 1.2}},
        PressCase{"TapsWhileBlockedTakenOnce",
                  {{0, Act::LoadingOn},
                   {0.1, Act::LoadingOff},
                   {0.3, Act::Down},
                   {0.4, Act::Up},
                   {0.6, Act::Down},
                   {0.7, Act::Up}},
                  4,
                  {.photos = 1, .photoAt = 1.1}},
        PressCase{"BlockedByLoadingPanelNoPhotoNoVideo",
                  {{0, Act::LoadingOn}, {0.5, Act::Down}, {0.7, Act::Up}},
                  4,
                  kNothing},
        PressCase{
            "InertAfterCapture",
            {{0, Act::Down}, {0.3, Act::Up}, {1, Act::Down}, {1.2, Act::Up}, {2, Act::Down}, {5, Act::Up}},
            6,
            {.photos = 1}}),
    [](const auto& info) { return info.param.name; });

// The look of the button follows the recording and returns to rest; the device vibrates at the
// 0.7 s step and when the photo is finished; the watermark shows at the press and hides 2 s after.
TEST_F(ShutterTest, LookVibrationAndWatermark) {
    // Builds directly with the usual track height, because a plain TEST_F has no parameter and
    // GetParam cannot be used in it.
    Build(400);
    EXPECT_LT(button->photoBtnCenter->color.a, button->defaultColor.a) << "dimmed while blocked";
    Seconds(1.5);
    EXPECT_EQ(button->photoBtnCenter->color, button->defaultColor) << "free again";
    t0 = Time::time();
    // The count is static and may not start at zero, so the checks below compare differences.
    int vibrations = platform::Haptics::vibrateCount();
    Play({{0, Act::Down}}, 0.5);
    EXPECT_TRUE(watermark->shown());
    Play({}, 1.2);
    EXPECT_TRUE(button->isRecording);
    EXPECT_TRUE(button->StopIcon->activeSelf());
    EXPECT_TRUE(button->lockArrow->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(button->lockImage->color.a, 0.5f);
    EXPECT_EQ(button->photoBtnCenter->color, button->clickedColor);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(button->hidableItems[0]->activeSelf());
    Play({}, 8.5);
    // The ring shows the share of the longest video: recording began at 1 s, so at 8.5 s it has
    // run 7.5 of 15 s, which is one half.
    EXPECT_NEAR(button->recordingButtonOutline->fillAmount(), 0.5f, 0.01f);
    EXPECT_EQ(platform::Haptics::vibrateCount(), vibrations + 1);
    // The finger is still down from the first press, so this slide locks a running video. Full
    // opacity and the missing arrow are how the lock shows.
    Play({{8.5, Act::Slide, 600}}, 9);
    EXPECT_TRUE(button->isLocked);
    EXPECT_FALSE(button->lockArrow->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(button->lockImage->color.a, 1.0f);
    // Once locked, lifting the finger at 9.5 does not stop the video; the new press at 10 does.
    Play({{9.5, Act::Up}, {10, Act::Down}}, 10.1);
    EXPECT_EQ(platform::Haptics::vibrateCount(), vibrations + 2) << "the stopping tap vibrates";
    EXPECT_FALSE(button->StopIcon->activeSelf());
    EXPECT_EQ(button->photoBtnCenter->color, button->defaultColor);
    EXPECT_FLOAT_EQ(button->recordingButtonOutline->fillAmount(), 1.0f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(watermark->shown()) << "hides two seconds after the stop";
    // The stop came at 10 s and the watermark stays for 2 s, so 12.2 is just past its end.
    Play({}, 12.2);
    EXPECT_FALSE(watermark->shown());

    // Enabled again: dimmed for the 1 s photo block, then usable; a loading panel dims it too.
    button->gameObject().SetActive(false);
    // Re-enabled at about 12.2, the button is blocked until about 13.2, and the check at 13.4
    // finds it free.
    button->gameObject().SetActive(true);
    EXPECT_LT(button->photoBtnCenter->color.a, button->defaultColor.a);
    Play({}, 13.4);
    EXPECT_EQ(button->photoBtnCenter->color, button->defaultColor);
    ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(true);
    EXPECT_LT(button->photoBtnCenter->color.a, button->defaultColor.a);
    ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(false);
    // Removing the loading panel does not free the button at once. Its block starts again at about
    // 13.4, so the button is still dim at 13.45 and back to its default colour by 14.5.
    Play({}, 13.45);
    EXPECT_LT(button->photoBtnCenter->color.a, button->defaultColor.a);
    Play({}, 14.5);
    EXPECT_EQ(button->photoBtnCenter->color, button->defaultColor);
    // The tap lasts 0.2 s and ends before the 0.7 s step, so the one further vibration can only
    // come from the finished photo.
    Play({{14.5, Act::Down}, {14.7, Act::Up}}, 15);
    EXPECT_EQ(photos, 1);
    EXPECT_EQ(platform::Haptics::vibrateCount(), vibrations + 3) << "a finished photo vibrates";
}

}  // namespace
