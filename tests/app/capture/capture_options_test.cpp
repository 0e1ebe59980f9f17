/*
 * Checks the capture screen's options: the frame size for each aspect, the size picker with its
 * panel, and the mirroring, gyro and AR toggles. The size function is tested alone with plain
 * numbers. The picker and toggles run in a small scene where objects are wired by hand and time
 * advances by frames or seconds, since the picker's panel depends on delays. Taps reach the picker
 * through GlobalEvents, and camera changes reach the toggles through the tracker's static event.
 */
#include <gtest/gtest.h>

#include <vector>

#include "capture/options/recording_toggles_controller.h"
#include "capture/options/screen_size_picker_controller.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/gui/canvas.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_snap.h"
#include "engine/gui/toggle.h"
#include "facetracking/tracker/tracker_basic.h"
#include "ui/input/global_events.h"
#include "support/engine_fixture.h"

using namespace engine;

// The frame is the screen width times the aspect, held to the screen height, and each bar is half
// of what remains. For 16:9 on 1080 x 2340 that is 1080 * 16 / 9 = 1920, then (2340 - 1920) / 2 =
// 210. Original takes the whole height, and a value outside the enum, here 9, is treated as
// square.
TEST(CaptureFrameSizeTest, FrameAndBarsFollowTheAspect) {
    struct Case {
        ScreenSizeAspects aspect;
        int w, h, frame, bar;
    };
    for (const Case& c : std::vector<Case>{{ScreenSizeAspects::Square, 1080, 2340, 1080, 630},
                                           {ScreenSizeAspects::s16x9, 1080, 2340, 1920, 210},
                                           {ScreenSizeAspects::s3x4, 1080, 2340, 810, 765},
                                           {ScreenSizeAspects::s4x3, 1080, 2340, 1440, 450},
                                           {ScreenSizeAspects::Original, 1080, 2340, 2340, 0},
                                           {static_cast<ScreenSizeAspects>(9), 1080, 2340, 1080, 630},
                                           // 16:9 on a lower screen: held to the screen, no bars.
                                           {ScreenSizeAspects::s16x9, 1080, 1600, 1600, 0}}) {
        const CaptureFrameSize size = FrameSizeFor(c.aspect, c.w, c.h);
        EXPECT_EQ(size.frame, c.frame) << static_cast<int>(c.aspect) << " on " << c.h;
        EXPECT_EQ(size.bar, c.bar) << static_cast<int>(c.aspect) << " on " << c.h;
    }
}

namespace {
class SizePickerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // Comes before the picker, which needs the hub for its taps. Tap() below also goes through
        // the instance.
        GameObject::Create("GlobalEvents").AddComponent<GlobalEvents>();
        auto& canvas = CreateUIObject("Canvas");
        canvas.AddComponent<Canvas>();
        auto& go = CreateUIObject("Picker", &canvas.transform());
        go.SetActive(false);
        picker = &go.AddComponent<ScreenSizePickerController>();
        auto rect = [&](const char* name) -> RectTransform& {
            return *AsRectTransform(CreateUIObject(name, &canvas.transform()).transform());
        };
        picker->recordingRect = &rect("Frame");
        picker->visualizerTopPart = &rect("Top");
        picker->visualizerBottomPart = &rect("Bottom");
        // Covers the lower left quarter of the canvas. The tap tests depend on this: (5, 5) falls
        // on the panel and a point near the top right corner does not.
        RectTransform& panel = rect("Panel");
        panel.SetAnchorMin({0, 0});
        panel.SetAnchorMax({0.5f, 0.5f});
        picker->sizePickingPanel = &panel.gameObject();
        picker->scrollSnap = &rect("List").gameObject().AddComponent<ScrollSnap>();
        // No item has s16x9, which lets a test pick an aspect missing from the list. The order
        // gives the scroll pages: Square 0, s3x4 1, Original 2.
        for (auto aspect : {ScreenSizeAspects::Square, ScreenSizeAspects::s3x4, ScreenSizeAspects::Original}) {
            auto& item = rect("Item").gameObject().AddComponent<SizePicikngItem>();
            item.aspect = aspect;
            picker->items.emplace_back(&item);
        }
        go.SetActive(true);
        // Lets the picker start and then close its panel, which happens one frame later.
        Frames(2);
    }
    float FrameHeight() const { return picker->recordingRect->sizeDelta().y; }
    void Tap(Vector2 at) { GlobalEvents::Instance()->Tap.Raise(at); }
    bool Open() const { return picker->sizePickingPanel->activeSelf(); }

    ScreenSizePickerController* picker = nullptr;
};
}  // namespace

TEST_F(SizePickerTest, StartsOnTheLastOfFewerItemsAndChoosingShowsTheAspect) {
    EXPECT_FALSE(Open()) << "closed one frame after start";
    // Gives the list time to reach its starting page before the page is read.
    Frames(20);
    EXPECT_EQ(picker->scrollSnap->CurrentPage(), 2) << "item 4 held to the last of three";
    EXPECT_EQ(picker->currentAspect, ScreenSizeAspects::Original);
    EXPECT_EQ(FrameHeight(), Screen::height());

    picker->items[0]->ButtonClickHandler();
    EXPECT_EQ(picker->currentAspect, ScreenSizeAspects::Square);
    // A square frame is as high as the screen is wide.
    EXPECT_EQ(FrameHeight(), Screen::width());
    EXPECT_EQ(picker->scrollSnap->CurrentPage(), 0);
    picker->SizePicked(ScreenSizeAspects::s16x9);
    EXPECT_EQ(picker->scrollSnap->CurrentPage(), 0) << "an aspect no item has goes to item 0";
    EXPECT_EQ(picker->currentAspect, ScreenSizeAspects::s16x9);

    // Hidden with the camera screen and shown again: the chosen aspect comes back.
    picker->SizePicked(ScreenSizeAspects::s3x4);
    picker->gameObject().SetActive(false);
    // The bars are siblings of the picker under the canvas, so switching the picker off does not
    // hide them by itself; the picker has to do it.
    EXPECT_FALSE(picker->visualizerTopPart->gameObject().activeSelf());
    picker->gameObject().SetActive(true);
    EXPECT_TRUE(picker->visualizerTopPart->gameObject().activeSelf());
    // The height is cut to whole pixels, so the expected value is truncated the same way.
    EXPECT_EQ(FrameHeight(), static_cast<int>(0.75f * Screen::width()));
}

// Times add up from the opening: taps at 0.1 s and 0.25 s leave the panel open, and by 0.55 s the
// position decides, with a tap inside keeping it and one outside closing it.
TEST_F(SizePickerTest, TheOpeningTapAndTapsOnThePanelLeaveItOpen) {
    const Vector2 inside{5, 5}, outside{Screen::width() - 5.0f, Screen::height() - 5.0f};
    picker->ToggleSized();
    EXPECT_TRUE(Open());
    Seconds(0.1);
    Tap(outside);
    EXPECT_TRUE(Open()) << "not listening in the first 0.2 s";
    Seconds(0.15);
    Tap(outside);
    EXPECT_TRUE(Open()) << "the tap that opened it arrives after its delay";
    Seconds(0.3);
    Tap(inside);
    EXPECT_TRUE(Open());
    Tap(outside);
    EXPECT_FALSE(Open());
    picker->ToggleSized();
    // Closes within the opening delay. The tap a second later checks that the delayed part of
    // opening does not bring the panel back.
    picker->ToggleSized();
    EXPECT_FALSE(Open()) << "the size button closes it too";
    Seconds(1);
    Tap(outside);
    EXPECT_FALSE(Open());
}

namespace {
class TogglesTest : public testing_support::EngineTest {
protected:
    // Unlike the picker, the toggles object is left inactive, so a test can choose the camera side
    // before the first enable.
    void SetUp() override {
        auto& visage = GameObject::Create("Tracker");
        visage.SetActive(false);
        tracker = &visage.AddComponent<FaceTracker::TrackerBasic>();
        auto& go = GameObject::Create("Toggles");
        go.SetActive(false);
        toggles = &go.AddComponent<RecordingTogglesController>();
        toggles->tracker = tracker;
        // Fills both references from one object, since the controller switches the object and
        // listens to the toggle separately.
        auto make = [&](const char* name, Ref<GameObject>& obj, Ref<Toggle>& toggle) {
            auto& t = CreateUIObject(name);
            obj = &t;
            toggle = &t.AddComponent<Toggle>();
        };
        make("Mirroring", toggles->mirroringObj, toggles->mirroringToggle);
        make("Gyro", toggles->gyroObj, toggles->gyroToggle);
        make("AR", toggles->arObj, toggles->arToggle);
        toggles->objectsParent = &GameObject::Create("Bar");
        toggles->OnMirroringChanged.Add([this](bool) { ++mirrorEvents; });
    }
    FaceTracker::TrackerBasic* tracker = nullptr;
    RecordingTogglesController* toggles = nullptr;
    int mirrorEvents = 0;
};
}  // namespace

TEST_F(TogglesTest, MirroringOnlyWithTheFrontCameraAndOneListenerPerToggle) {
    tracker->isCurrentCameraFrontFacing = true;
    // Repeated enabling would pile up listeners if disabling did not remove them. Two changes
    // would then count more than the two events expected below.
    for (int i = 0; i < 3; ++i) {
        toggles->gameObject().SetActive(true);
        toggles->gameObject().SetActive(false);
    }
    toggles->gameObject().SetActive(true);
    EXPECT_TRUE(toggles->mirroringObj->activeSelf());
    EXPECT_FALSE(toggles->gyroObj->activeSelf());
    EXPECT_FALSE(toggles->arObj->activeSelf());
    EXPECT_TRUE(toggles->objectsParent->activeSelf());

    // Set by hand to the opposite of the final value, so the false at the end must come from the
    // toggle's handler.
    tracker->Data.isMirrored = true;
    toggles->mirroringToggle->SetIsOn(true);
    toggles->mirroringToggle->SetIsOn(false);
    EXPECT_EQ(mirrorEvents, 2) << "once per change";
    EXPECT_FALSE(tracker->Data.isMirrored);

    // The rear camera: the toggle and the bar go, and a change leaves the flag alone.
    tracker->isCurrentCameraFrontFacing = false;
    // Changing the field alone tells the controller nothing; this event makes it look at the
    // camera side again.
    FaceTracker::TrackerBasic::OnOpenCamera.RaiseIfExists();
    EXPECT_FALSE(toggles->mirroringObj->activeSelf());
    EXPECT_FALSE(toggles->objectsParent->activeSelf());
    // The toggle was left off, so this is a real change. With the rear camera the handler must
    // neither write the flag nor raise the event.
    toggles->mirroringToggle->SetIsOn(true);
    EXPECT_FALSE(tracker->Data.isMirrored);
    EXPECT_EQ(mirrorEvents, 2);

    toggles->RecordingContentChangedHandler(static_cast<RecordingContentType>(3));  // objects
    EXPECT_TRUE(toggles->gyroObj->activeSelf());
    // The bar follows its toggles: gyro alone is enough to bring it back while the rear camera is
    // in use.
    EXPECT_TRUE(toggles->objectsParent->activeSelf());
    toggles->BackToMenu();
    EXPECT_FALSE(toggles->gyroObj->activeSelf());
}
