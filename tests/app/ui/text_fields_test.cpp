/*
 * Plays taps, held presses, drags and keyboard events against text fields on a small fixed screen
 * and compares the order of the events they raise. TextFieldsTest builds one CustomInputField
 * whose listeners write to log; LongpressFieldTest adds a scrolling list with a button entry whose
 * field becomes editable only after a long press. The field takes what the keyboard did when a
 * frame runs, so the tests step a frame after typing, submitting or cancelling before they look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/gui/touch_screen_keyboard.h"
#include "engine/gui/ui_driver.h"
#include "support/engine_fixture.h"
#include "ui/input/controll_panel_keyboard_positioner.h"
#include "ui/input/custom_input_field.h"
#include "ui/input/input_field_longpress_c.h"

using namespace engine;

namespace {
class TextFieldsTest : public testing_support::EngineTest {
protected:
    // Screen settings are static and outlive a test, so the old values are taken before Configure
    // overwrites them. The positioner test's fractions rest on the height of 800.
    TextFieldsTest() : savedW_(Screen::width()), savedH_(Screen::height()), savedDpi_(Screen::dpi()) {
        Screen::Configure(400, 800, 160);
        {
            auto& canvas = CreateUIObject("Canvas");
            canvas.AddComponent<Canvas>();
            GameObject::Create("EventSystem").AddComponent<EventSystem>();
            auto& go = CreateUIObject("Field", &canvas.transform());
            AsRectTransform(go.transform())->SetSizeDelta({200, 80});
            go.AddComponent<Image>();
            field = &go.AddComponent<CustomInputField>();
            field->textComponent = &CreateUIObject("Text", &go.transform()).AddComponent<Text>();
            field->onValueChanged.Add([this](std::string t) { log.push_back("changed " + t); });
            field->onEndEdit.Add([this](std::string t) { log.push_back("end " + t); });
            field->onInputSelected.Add([this] { log.push_back("selected"); });
            field->onKeyboardOpened.Add([this] { log.push_back("opened"); });
            field->onInputDeselected.Add([this] { log.push_back("deselected"); });
            auto& other = CreateUIObject("Other", &canvas.transform());
            AsRectTransform(other.transform())->SetAnchoredPosition({0, 300});
            other.AddComponent<Image>();
        }
        Frames(1);
    }
    // The listeners write to log, and this class's members are destroyed before the base's, so the
    // engine has to be torn down here and not left to the base. The screen is restored only after
    // that.
    ~TextFieldsTest() override {
        engine_.reset();  // an edit still open ends while the listeners can hear it
        Screen::Configure(savedW_, savedH_, savedDpi_);
    }

    // Opens the keyboard with a quick tap and types.
    void TapAndType(const std::string& text) {
        ASSERT_TRUE(UiDriver::Tap(eng(), "Canvas/Field"));
        Frames(1);
        ASSERT_TRUE(TouchScreenKeyboard::visible());
        TouchScreenKeyboard::Type(text);
        Frames(1);  // the field takes typed text in its LateUpdate
    }

    CustomInputField* field = nullptr;
    std::vector<std::string> log;

private:
    int savedW_, savedH_;
    float savedDpi_;
};
}  // namespace

// A quick tap opens the keyboard (the first press selects twice); a press held past half a second
// only selects, so the field can be dragged.
TEST_F(TextFieldsTest, QuickTapOpensTheKeyboardAndAHeldPressDoesNot) {
    // Held for 0.6 seconds, just over the limit, so the press selects twice but no "opened"
    // follows.
    ASSERT_TRUE(UiDriver::LongPress(eng(), "Canvas/Field", 0.6));
    EXPECT_TRUE(field->shouldHideMobileInput);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"selected", "selected"}));
    EXPECT_FALSE(TouchScreenKeyboard::visible());
    EXPECT_FALSE(field->isFocused());

    log.clear();
    ASSERT_TRUE(UiDriver::Tap(eng(), "Canvas/Field"));
    EXPECT_EQ(log, (std::vector<std::string>{"selected", "opened"})) << "already selected: selected once more";
    Frames(1);
    EXPECT_TRUE(TouchScreenKeyboard::visible());
    EXPECT_TRUE(field->isFocused());
}

// Cancelling keeps the typed text and reports it once; Escape and Return end the edit as typed;
// a read-only field takes nothing from the keyboard.
TEST_F(TextFieldsTest, EditsEndWithTheTypedTextHoweverTheyEnd) {
    TapAndType("abc");
    log.clear();
    TouchScreenKeyboard::Cancel();
    Frames(1);
    EXPECT_EQ(field->text(), "abc");
    EXPECT_FALSE(field->wasCanceled());
    EXPECT_EQ(log, (std::vector<std::string>{"end abc", "deselected"})) << "no change follows the cancel";

    // After a key the field loses focus, but no "deselected" is expected, unlike after Cancel or
    // Submit. The text is kept between rounds: "abc" grows to "abcd" and then to "abcdd".
    for (KeyCode key : {KeyCode::Escape, KeyCode::Return}) {
        TapAndType("d");
        log.clear();
        Input::PressKey(key);
        Frames(1);
        EXPECT_FALSE(field->isFocused());
        EXPECT_EQ(log, std::vector<std::string>{"end " + field->text()}) << static_cast<int>(key);
    }
    EXPECT_EQ(field->text(), "abcdd");

    TapAndType("e");
    // Set on the keyboard directly with no frame before Submit, so the field still holds "abcdde"
    // and learns the final text only while the edit closes. The change must therefore be reported
    // before the end.
    TouchScreenKeyboard::current()->text = "abcdd!";
    log.clear();
    TouchScreenKeyboard::Submit();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"changed abcdd!", "end abcdd!", "deselected"})) << "the final text first";

    field->readOnly = true;
    // The keyboard still opens for a read-only field, since TapAndType requires it to be visible;
    // only the typed "zz" is dropped.
    TapAndType("zz");
    TouchScreenKeyboard::Submit();
    Frames(1);
    EXPECT_EQ(field->text(), "abcdd!");

    // Leaving the field for another object ends the edit too.
    field->readOnly = false;
    TapAndType("?");
    log.clear();
    ASSERT_TRUE(UiDriver::Tap(eng(), "Canvas/Other"));
    EXPECT_EQ(log, (std::vector<std::string>{"end abcdd!?", "deselected"}));
}

// The panel rises by the keyboard's height while it shows, measured from where it stood, and goes
// back when it hides; a frame with an unchanged height leaves it alone.
TEST_F(TextFieldsTest, KeyboardPositionerLiftsItsPanel) {
    auto& panelGo = CreateUIObject("Panel", &UiDriver::Find("Canvas")->transform());
    auto& rect = *AsRectTransform(panelGo.transform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 0.1f});
    panelGo.AddComponent<ControllPanelKeyboardPositioner>();
    // Gives the positioner a frame before the keyboard opens, while the panel still stands at the
    // anchors it must come back to.
    Frames(1);
    TouchScreenKeyboard::SetHeight(200);
    TapAndType("x");
    // 200 of 800 pixels is 0.25, added to both anchors: 0 becomes 0.25 and 0.1 becomes 0.35, so
    // the panel keeps its height.
    EXPECT_NEAR(rect.anchorMin().y, 0.25f, 1e-6);
    EXPECT_NEAR(rect.anchorMax().y, 0.35f, 1e-6);
    TouchScreenKeyboard::SetHeight(240);  // a suggestion bar
    Frames(1);
    // 240 / 800 = 0.3; adding that to the lifted position would give 0.55.
    EXPECT_NEAR(rect.anchorMin().y, 0.3f, 1e-6) << "from the defaults, not the last position";
    TouchScreenKeyboard::Submit();
    Frames(2);
    EXPECT_EQ(rect.anchorMin(), Vector2(0, 0));
    EXPECT_EQ(rect.anchorMax(), Vector2(1, 0.1f));
}

namespace {
// A list entry that is a button, holding a standard field that only a long press makes editable.
class LongpressFieldTest : public TextFieldsTest {
protected:
    LongpressFieldTest() {
        auto& list = CreateUIObject("List", &UiDriver::Find("Canvas")->transform());
        auto& listRect = *AsRectTransform(list.transform());
        listRect.SetAnchoredPosition({0, -250});
        listRect.SetSizeDelta({300, 200});
        list.AddComponent<Image>();
        scroll = &list.AddComponent<ScrollRect>();
        scroll->horizontal = false;
        // Without inertia the list stops with the finger, so movement from one drag does not carry
        // over into the next case.
        scroll->inertia = false;
        auto& content = CreateUIObject("Content", &list.transform());
        contentRect = AsRectTransform(content.transform());
        contentRect->SetSizeDelta({300, 600});
        scroll->content = contentRect;
        auto& entry = CreateUIObject("Entry", &content.transform());
        AsRectTransform(entry.transform())->SetSizeDelta({280, 80});
        entry.AddComponent<Image>();
        auto& button = entry.AddComponent<Button>();
        button.onClick.Add([this] { log.push_back("clicked"); });
        auto& fieldGo = CreateUIObject("Name", &entry.transform());
        AsRectTransform(fieldGo.transform())->SetSizeDelta({280, 80});
        fieldGo.AddComponent<Image>();
        name = &fieldGo.AddComponent<InputField>();
        name->textComponent = &CreateUIObject("Text", &fieldGo.transform()).AddComponent<Text>();
        // Starts locked; the long press unlocks it and the end of an edit locks it again.
        name->SetInteractable(false);
        name->onEndEdit.Add([this](std::string t) { log.push_back("end " + t); });
        longpress = &fieldGo.AddComponent<InputFieldLongpressC>();
        longpress->input = name;
        // A short press has to reach this button although the field covers all of it.
        longpress->parentButton = &button;
        Frames(1);
        log.clear();
    }
    static constexpr const char* kPath = "Canvas/List/Content/Entry/Name";

    ScrollRect* scroll = nullptr;
    RectTransform* contentRect = nullptr;
    InputField* name = nullptr;
    InputFieldLongpressC* longpress = nullptr;
};
}  // namespace

// Editing starts once the held time is past a second, not at it; an earlier release clicks the
// entry's button. A press that drags the list keeps counting, and the list follows the finger.
TEST_F(LongpressFieldTest, ALongPressEditsAndAShortOneClicksTheEntry) {
    ASSERT_TRUE(UiDriver::Press(kPath));
    // The bound of 2 seconds ends the loop if the long press is never sent; the check for 1.25
    // then fails.
    while (!longpress->longpressSent() && longpress->time() < 2) {
        const float before = longpress->time();
        Frames(1, 0.25);
        // Steps of 0.25 add up exactly in floating point, so time() reaches 1.0 itself. The long
        // press must not be sent there, only on the next step, at 1.25.
        if (!longpress->longpressSent()) EXPECT_LE(longpress->time(), 1.0f) << "after " << before;
    }
    EXPECT_FLOAT_EQ(longpress->time(), 1.25f);
    Frames(1);
    EXPECT_TRUE(name->interactable());
    EXPECT_TRUE(name->isFocused());
    EXPECT_TRUE(TouchScreenKeyboard::visible());
    ASSERT_TRUE(UiDriver::Release());
    Frames(1);
    TouchScreenKeyboard::Type("Bob");
    Frames(1);
    TouchScreenKeyboard::Submit();
    Frames(1);
    EXPECT_EQ(longpress->GetValue(), "Bob");
    EXPECT_FALSE(name->interactable()) << "read-only again once the edit ended";
    EXPECT_EQ(log, std::vector<std::string>{"end Bob"}) << "no click";

    struct Case {
        const char* label;
        float dragY;
        // 20 frames last a third of a second and stay short; 70 last about 1.17 seconds and pass
        // the limit. Zero frames mean a plain tap.
        int frames;  // at 1/60 s
        bool edits;
    } cases[] = {{"tap", 0, 0, false},
                 {"short drag", 60, 20, false},
                 {"drag held past a second", 60, 70, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        const Vector2 before = contentRect->anchoredPosition();
        if (c.frames == 0) {
            ASSERT_TRUE(UiDriver::Tap(eng(), kPath));
        } else {
            ASSERT_TRUE(UiDriver::Drag(eng(), kPath, {0, c.dragY}, c.frames));
            EXPECT_GT(contentRect->anchoredPosition().y, before.y + 30) << "the list scrolled";
        }
        Frames(1);
        EXPECT_EQ(name->isFocused(), c.edits);
        // An edit leaves the log empty because it is still open here; its "end" entry can come
        // only with the Cancel below, and the next round clears it.
        EXPECT_EQ(log, c.edits ? std::vector<std::string>{} : std::vector<std::string>{"clicked"});
        if (c.edits) {
            TouchScreenKeyboard::Cancel();
            Frames(1);
            EXPECT_FALSE(name->interactable());
        }
        longpress->SetValue("");
    }
}
