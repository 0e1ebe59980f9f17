/*
 * Checks UiDriver, which works a user interface from test code by object path or screen position.
 * Its touch gestures go through Input and the event system over several frames, so they meet
 * covers and disabled widgets as a finger would, while Click and SetSlider act on the widget
 * directly. The forms that take the engine run the frames themselves; those without it leave the
 * touch waiting for the caller's Frames. One touch gesture can be under way at a time, and a
 * refused call returns false, in several cases checked here with the reason in the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/input_field.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "engine/gui/touch_screen_keyboard.h"
#include "engine/gui/ui_driver.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
// The scene is a panel over the whole 1000 x 800 screen with a button and a text field on it. The
// button spans 400 to 600 by 360 to 440; the field is centred at (500, 600), clear of it, so a tap
// on one cannot land on the other. The tests find the objects by the names given here.
class UiDriverTest : public testing_support::EngineTest {
protected:
    UiDriverTest() : savedWidth_(Screen::width()), savedHeight_(Screen::height()), savedDpi_(Screen::dpi()) {
        Screen::Configure(1000, 800, 160);
        SceneManager::AddToBuild("menu", [this](Scene&) {
            GameObject& canvas = CreateUIObject("Canvas");
            canvas.AddComponent<Canvas>();
            GameObject::Create("EventSystem").AddComponent<EventSystem>();
            GameObject& panel = CreateUIObject("Panel", &canvas.transform());
            auto& panelRect = *AsRectTransform(panel.transform());
            panelRect.SetAnchorMin({0, 0});
            panelRect.SetAnchorMax({1, 1});
            panelRect.SetSizeDelta({0, 0});
            panel.AddComponent<Image>();
            GameObject& ok = CreateUIObject("OK", &panel.transform());
            AsRectTransform(ok.transform())->SetSizeDelta({200, 80});
            ok.AddComponent<Image>();
            ok.AddComponent<Button>().onClick.Add([this] { ++clicks; });
            // The label lies over the button's centre, where a tap lands, and the click has to
            // reach the button all the same.
            GameObject& label = CreateUIObject("Label", &ok.transform());
            label.AddComponent<Text>().SetText("OK");

            GameObject& fieldObject = CreateUIObject("Name", &panel.transform());
            AsRectTransform(fieldObject.transform())->SetAnchoredPosition({0, 200});
            fieldObject.AddComponent<Image>();
            auto& field = fieldObject.AddComponent<InputField>();
            // The field needs a text component before it can be edited; without one a tap would
            // open no keyboard.
            field.textComponent =
                Ref<Text>(&CreateUIObject("Text", &fieldObject.transform()).AddComponent<Text>());
            field.onEndEdit.Add([this](std::string t) { edits.push_back(t); });
        });
        SceneManager::LoadScene(0);
        Frames(1);
    }
    ~UiDriverTest() override { Screen::Configure(savedWidth_, savedHeight_, savedDpi_); }

    int clicks = 0;
    std::vector<std::string> edits;
    int savedWidth_, savedHeight_;
    float savedDpi_;
};
}  // namespace

TEST_F(UiDriverTest, TapByPathGoesThroughTheFrameLoop) {
    EXPECT_EQ(UiDriver::Find("Canvas/Panel/OK/Label")->name(), "Label");
    EXPECT_TRUE(UiDriver::Tap(eng(), "Canvas/Panel/OK"));
    EXPECT_EQ(clicks, 1);

    // The form without an engine leaves the frames to the caller: down, then up.
    EXPECT_TRUE(UiDriver::Tap("Canvas/Panel/OK"));
    Frames(1);
    // One frame has put the finger down; the click comes with the release in the next.
    EXPECT_EQ(clicks, 1);
    Frames(1);
    EXPECT_EQ(clicks, 2);

    // A tap opens a text field's keyboard; the user types and confirms.
    EXPECT_TRUE(UiDriver::Tap(eng(), "Canvas/Panel/Name"));
    ASSERT_TRUE(TouchScreenKeyboard::visible());
    TouchScreenKeyboard::Type("Ada");
    // The field takes over the typed text during a frame, so typing and confirming get a frame
    // apiece.
    Frames(1);
    TouchScreenKeyboard::Submit();
    Frames(1);
    EXPECT_EQ(edits, std::vector<std::string>{"Ada"});
}

TEST_F(UiDriverTest, TapActsLikeAFingerAndClickDoesNot) {
    // A pop-up over the button takes the tap.
    GameObject& cover = CreateUIObject("Cover", &UiDriver::Find("Canvas")->transform());
    // The cover is 400 x 400 around the screen centre and hides the button completely. It is a
    // later child of the canvas than the panel, which puts it in front.
    AsRectTransform(cover.transform())->SetSizeDelta({400, 400});
    cover.AddComponent<Image>();
    {
        LogCapture log;
        // Tap returns true because the touch was delivered; that something else took it is told by
        // the log and the click count, not by the result.
        EXPECT_TRUE(UiDriver::Tap(eng(), "Canvas/Panel/OK"));
        EXPECT_TRUE(log.Contains("lands on 'Cover'"));
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(UiDriver::Click("Canvas/Panel/OK")) << "a click needs no hit test";
    EXPECT_EQ(clicks, 1);

    // With the cover out of the way the tap reaches the button again, so the missing click below
    // is due to the button not being interactable. Click, which skips the touch, reports that
    // state as a failure instead.
    cover.SetActive(false);
    UiDriver::Find("Canvas/Panel/OK")->GetComponent<Button>()->SetInteractable(false);
    EXPECT_TRUE(UiDriver::Tap(eng(), "Canvas/Panel/OK"));
    EXPECT_EQ(clicks, 1) << "not interactable";
    {
        LogCapture log;
        EXPECT_FALSE(UiDriver::Click("Canvas/Panel/OK"));
        EXPECT_TRUE(log.Contains("not interactable"));
    }

    LogCapture log;
    EXPECT_FALSE(UiDriver::Tap(eng(), "Canvas/Panel/Missing"));
    EXPECT_TRUE(log.Contains("UiDriver.Tap 'Canvas/Panel/Missing': no such object"));
    // The cover was switched off above. The message has to say so, which means the path still
    // finds inactive objects and does not report them as missing.
    EXPECT_FALSE(UiDriver::Tap(eng(), "Canvas/Cover"));
    EXPECT_TRUE(log.Contains("inactive"));
    // This object was made with GameObject::Create, not CreateUIObject, so it has no rectangle.
    EXPECT_FALSE(UiDriver::Click("EventSystem"));
    EXPECT_TRUE(log.Contains("no RectTransform"));
}

TEST_F(UiDriverTest, SetSliderClampsAndNotifies) {
    auto& go = CreateUIObject("Level", &UiDriver::Find("Canvas/Panel")->transform());
    auto& slider = go.AddComponent<Slider>();
    slider.SetMaxValue(100);
    std::vector<float> heard;
    slider.onValueChanged.Add([&](float v) { heard.push_back(v); });
    EXPECT_TRUE(UiDriver::SetSlider("Canvas/Panel/Level", 80));
    // A value out of range is no error: 250 is cut to the maximum of 100, the listener hears 100
    // and the call succeeds. NaN is refused below and leaves the slider at 100.
    EXPECT_TRUE(UiDriver::SetSlider("Canvas/Panel/Level", 250));
    EXPECT_EQ(heard, (std::vector<float>{80, 100}));
    LogCapture log;
    EXPECT_FALSE(UiDriver::SetSlider("Canvas/Panel/Level", std::nanf("")));
    EXPECT_FALSE(UiDriver::SetSlider("Canvas/Panel/OK", 1));
    EXPECT_TRUE(log.Contains("not a slider"));
    EXPECT_EQ(slider.value(), 100);
}

TEST_F(UiDriverTest, PressHoldsTheFingerUntilRelease) {
    EXPECT_FALSE(UiDriver::Release()) << "nothing pressed";
    ASSERT_TRUE(UiDriver::Press("Canvas/Panel/OK"));
    EXPECT_FALSE(UiDriver::Tap("Canvas/Panel/OK")) << "one touch at a time";
    // Press only queues the touch; this frame is the one that shows it as Began.
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frames(30);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(UiDriver::Release());
    // The driver is free at once, but the lifted finger still needs the next frame to reach the
    // button, and one more before the touch is gone from Input.
    EXPECT_FALSE(UiDriver::isPressing());
    Frames(1);
    EXPECT_EQ(clicks, 1) << "a long press still ends on the button";
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

namespace {
// What the touch input reports in each frame.
class TouchRecorder : public Component {
public:
    // An entry is a copy of the touches in one frame. Frames without a finger are left out, so
    // entry 0 is where the gesture starts and the count is its length in frames.
    std::vector<std::vector<Touch>> frames;
    void Update() override {
        if (Input::touchCount() > 0) frames.push_back(Input::touches());
    }
};
}  // namespace

// Drag, pinch and twist put fingers down on the widget, move them evenly with each frame's
// movement, and lift them; a long press holds one finger still for the time asked.
TEST_F(UiDriverTest, GesturesMoveFingersFrameByFrame) {
    auto& recorder = GameObject::Create("recorder").AddComponent<TouchRecorder>();
    const Vector2 centre = AsRectTransform(UiDriver::Find("Canvas/Panel/OK")->transform())->ScreenRect().center();
    ASSERT_TRUE(UiDriver::Drag(eng(), "Canvas/Panel/OK", {200, -40}, 4));
    // Four steps make six frames: one to put the finger down, four moves of (50, -10) and one to
    // lift it. The lift adds no movement, as the four deltas already sum to the whole drag.
    ASSERT_EQ(recorder.frames.size(), 6u);
    EXPECT_EQ(recorder.frames.front()[0].phase, TouchPhase::Began);
    EXPECT_EQ(recorder.frames.front()[0].position, centre);
    Vector2 sum;
    for (size_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(recorder.frames[i][0].phase, TouchPhase::Moved);
        sum += recorder.frames[i][0].deltaPosition;
    }
    EXPECT_NEAR(sum.x, 200, 1e-3);
    EXPECT_NEAR(sum.y, -40, 1e-3);
    EXPECT_EQ(recorder.frames.back()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(recorder.frames.back()[0].position, centre + Vector2(200, -40));

    auto distance = [](const std::vector<Touch>& t) { return (t[0].position - t[1].position).magnitude(); };
    recorder.frames.clear();
    ASSERT_TRUE(UiDriver::Pinch(eng(), "Canvas/Panel/OK", 96, 3));
    ASSERT_EQ(recorder.frames.size(), 5u);
    // By path, the caller gives the change in distance and the driver picks the start, here at
    // least 2 * 160 = 320 pixels apart.
    EXPECT_GE(distance(recorder.frames.front()), 2 * Screen::dpi());
    EXPECT_NEAR(distance(recorder.frames.back()) - distance(recorder.frames.front()), 96, 1e-3);
    EXPECT_NE(recorder.frames.front()[0].fingerId, recorder.frames.front()[1].fingerId);

    recorder.frames.clear();
    ASSERT_TRUE(UiDriver::Twist(eng(), "Canvas/Panel/OK", 30, 3));
    ASSERT_EQ(recorder.frames.size(), 5u);
    auto up = [](const std::vector<Touch>& t) { return t[0].position - t[1].position; };
    Vector2 a = up(recorder.frames.front()), b = up(recorder.frames.back());
    EXPECT_NEAR(a.magnitude(), b.magnitude(), 1e-2) << "turned, not pinched";
    // atan2 of the cross and dot products gives the signed angle from the first finger line to the
    // last, positive when anticlockwise with y upwards. Twist counts clockwise as positive, so 30
    // comes out as -30.
    float turned = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * 180 / 3.14159265f;
    EXPECT_NEAR(turned, -30, 1e-2) << "clockwise is a negative mathematical angle";

    recorder.frames.clear();
    ASSERT_TRUE(UiDriver::LongPress(eng(), "Canvas/Panel/OK", 1.0));
    EXPECT_GE(recorder.frames.size(), 60u);
    EXPECT_EQ(recorder.frames[1][0].phase, TouchPhase::Stationary);
    EXPECT_EQ(recorder.frames.back()[0].phase, TouchPhase::Ended);

    LogCapture log;
    EXPECT_FALSE(UiDriver::Drag("Canvas/Panel/OK", {1, 1}, 0));
    EXPECT_FALSE(UiDriver::Twist("Canvas/Nothing", 10));
}

// The gestures at screen positions start where they are told, hit whatever is there (the button
// here), end where they are told, and refuse positions off the screen.
TEST_F(UiDriverTest, GesturesAtScreenPositions) {
    auto& recorder = GameObject::Create("recorder").AddComponent<TouchRecorder>();
    const Vector2 centre = AsRectTransform(UiDriver::Find("Canvas/Panel/OK")->transform())->ScreenRect().center();
    ASSERT_TRUE(UiDriver::TouchAt(eng(), centre));
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(recorder.frames.size(), 2u);
    EXPECT_EQ(recorder.frames[1][0].phase, TouchPhase::Ended);

    recorder.frames.clear();
    ASSERT_TRUE(UiDriver::Drag(eng(), Vector2{100, 100}, Vector2{260, 60}, 4));
    ASSERT_EQ(recorder.frames.size(), 6u);
    EXPECT_EQ(recorder.frames.front()[0].position, Vector2(100, 100));
    EXPECT_EQ(recorder.frames.back()[0].position, Vector2(260, 60));
    // The way is (160, -40) in four steps, so a move is (40, -10). Entry 2 is the second move,
    // after the press and the first one.
    EXPECT_EQ(recorder.frames[2][0].deltaPosition, Vector2(40, -10));

    auto distance = [](const std::vector<Touch>& t) { return (t[0].position - t[1].position).magnitude(); };
    recorder.frames.clear();
    ASSERT_TRUE(UiDriver::Pinch(eng(), Vector2{500, 400}, 320, 160, 4));
    ASSERT_EQ(recorder.frames.size(), 6u);
    EXPECT_NEAR(distance(recorder.frames.front()), 320, 1e-3);
    EXPECT_NEAR(distance(recorder.frames.back()), 160, 1e-3);
    EXPECT_EQ((recorder.frames.back()[0].position + recorder.frames.back()[1].position) * 0.5f, Vector2(500, 400));

    recorder.frames.clear();
    // The distance given is a radius, so the fingers are 2 * 100 = 200 pixels apart. They start
    // one above the other, and 45 degrees clockwise carries the upper one 200 * sin(45) = 141.4
    // pixels to the right of the other.
    ASSERT_TRUE(UiDriver::Twist(eng(), Vector2{500, 400}, 100, 45, 3));
    auto up = [](const std::vector<Touch>& t) { return t[0].position - t[1].position; };
    Vector2 a = up(recorder.frames.front()), b = up(recorder.frames.back());
    EXPECT_NEAR(a.magnitude(), 200, 1e-2);
    EXPECT_NEAR(b.x, 200 * std::sin(3.14159265f / 4), 1e-2) << "the upper finger turned to the right";

    LogCapture log;
    EXPECT_FALSE(UiDriver::TouchAt({-1, 10}));
    EXPECT_FALSE(UiDriver::Drag(Vector2{10, 10}, Vector2{10, 900}));
    EXPECT_FALSE(UiDriver::Pinch(Vector2{100, 400}, 100, 300)) << "the left finger would start off the screen";
    EXPECT_FALSE(UiDriver::Twist(Vector2{500, 400}, 0, 10));
    ASSERT_TRUE(UiDriver::TouchAt({10, 10}));
    EXPECT_FALSE(UiDriver::TouchAt({20, 10})) << "one touch at a time";
    // Plays out the accepted touch, down and then up, so the test does not end with a finger on
    // the screen.
    Frames(2);
}
