#include <gtest/gtest.h>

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
#include "engine/gui/text.h"
#include "engine/gui/touch_screen_keyboard.h"
#include "engine/gui/ui_driver.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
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
            GameObject& label = CreateUIObject("Label", &ok.transform());
            label.AddComponent<Text>().SetText("OK");

            GameObject& fieldObject = CreateUIObject("Name", &panel.transform());
            AsRectTransform(fieldObject.transform())->SetAnchoredPosition({0, 200});
            fieldObject.AddComponent<Image>();
            auto& field = fieldObject.AddComponent<InputField>();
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
    EXPECT_EQ(clicks, 1);
    Frames(1);
    EXPECT_EQ(clicks, 2);

    // A tap opens a text field's keyboard; the user types and confirms.
    EXPECT_TRUE(UiDriver::Tap(eng(), "Canvas/Panel/Name"));
    ASSERT_TRUE(TouchScreenKeyboard::visible());
    TouchScreenKeyboard::Type("Ada");
    Frames(1);
    TouchScreenKeyboard::Submit();
    Frames(1);
    EXPECT_EQ(edits, std::vector<std::string>{"Ada"});
}

TEST_F(UiDriverTest, TapActsLikeAFingerAndClickDoesNot) {
    // A pop-up over the button takes the tap.
    GameObject& cover = CreateUIObject("Cover", &UiDriver::Find("Canvas")->transform());
    AsRectTransform(cover.transform())->SetSizeDelta({400, 400});
    cover.AddComponent<Image>();
    {
        LogCapture log;
        EXPECT_TRUE(UiDriver::Tap(eng(), "Canvas/Panel/OK"));
        EXPECT_TRUE(log.Contains("lands on 'Cover'"));
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(UiDriver::Click("Canvas/Panel/OK")) << "a click needs no hit test";
    EXPECT_EQ(clicks, 1);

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
    EXPECT_FALSE(UiDriver::Tap(eng(), "Canvas/Cover"));
    EXPECT_TRUE(log.Contains("inactive"));
    EXPECT_FALSE(UiDriver::Click("EventSystem"));
    EXPECT_TRUE(log.Contains("no RectTransform"));
}

TEST_F(UiDriverTest, PressHoldsTheFingerUntilRelease) {
    EXPECT_FALSE(UiDriver::Release()) << "nothing pressed";
    ASSERT_TRUE(UiDriver::Press("Canvas/Panel/OK"));
    EXPECT_FALSE(UiDriver::Tap("Canvas/Panel/OK")) << "one touch at a time";
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frames(30);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(UiDriver::Release());
    EXPECT_FALSE(UiDriver::isPressing());
    Frames(1);
    EXPECT_EQ(clicks, 1) << "a long press still ends on the button";
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}
