/*
 * Checks the values, limits and events of the interface widgets: toggles, sliders, scrollbars,
 * input fields and sprites shown by images. Most cases set a value, read back what the widget made
 * of it and compare the events it raised with an exact list, so a missing, repeated or reordered
 * event fails. Tests that need a pointer or a focused field create an EventSystem themselves and
 * run frames, because touches, keys and typed text take effect during a frame. Setters whose names
 * end in WithoutNotify are used to reset a widget between cases without adding events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/input_field.h"
#include "engine/gui/layout_element.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "engine/gui/touch_screen_keyboard.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
// Holds just a canvas. The screen keeps the size it has, so tests that place touches pin their
// widget to the lower left corner, where its position does not depend on that size.
class WidgetTest : public testing_support::EngineTest {
protected:
    WidgetTest() {
        canvasObject_ = &CreateUIObject("Canvas");
        canvasObject_->AddComponent<Canvas>();
    }
    Transform* canvas() { return &canvasObject_->transform(); }
    GameObject* canvasObject_ = nullptr;
};
}  // namespace

TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
    auto& group = CreateUIObject("Group", canvas()).AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> events;
    for (int i = 0; i < 3; ++i) {
        auto& t = CreateUIObject("T" + std::to_string(i), &group.transform()).AddComponent<Toggle>();
        t.SetGroup(&group);
        // The index is captured by value, since the loop variable is gone when the event fires;
        // the list is captured by reference so the three toggles write to one record.
        t.onValueChanged.Add(
            [&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(&t);
    }
    toggles[0]->SetIsOn(true);
    toggles[2]->SetIsOn(true);
    // The group switches the old toggle off before the new one reports itself, so a listener that
    // hears "2+" finds the others already off.
    EXPECT_EQ(events, (std::vector<std::string>{"0+", "0-", "2+"}));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());

    // The last one on stays on while switching off is not allowed.
    events.clear();
    toggles[2]->SetIsOn(false);
    EXPECT_TRUE(toggles[2]->isOn());
    group.allowSwitchOff = true;
    toggles[2]->SetIsOn(false);
    EXPECT_FALSE(group.AnyTogglesOn());

    // Without notification nothing is raised, for the toggle or the ones it switches off.
    toggles[1]->SetIsOn(true);
    events.clear();
    // Toggle 1 was on, so this call also switches it off, and that has to stay silent too.
    toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(group.ActiveToggles(), std::vector<Toggle*>{toggles[0]});

    // A disabled member leaves the group; it no longer switches the others off.
    toggles[1]->SetEnabled(false);
    // Were toggle 1 still in the group, this would switch toggle 0 off.
    toggles[1]->SetIsOn(true);
    EXPECT_TRUE(toggles[0]->isOn());
}

TEST_F(WidgetTest, SliderClampsAndRounds) {
    auto& slider = CreateUIObject("Slider", canvas()).AddComponent<Slider>();
    std::vector<float> seen;
    slider.onValueChanged.Add([&](float v) { seen.push_back(v); });
    slider.SetMinValue(-10);
    slider.SetMaxValue(10);
    struct Case {
        bool whole;
        float in, out;
    };
    // Whole numbers round to the nearest: 3.25 gives 3 and 3.75 gives 4. The last row leaves the
    // slider at 10 with whole numbers on, and the checks after the loop start from that state, so
    // the order of the rows matters.
    const std::vector<Case> cases = {{false, 3.25f, 3.25f}, {false, 11, 10},  {false, -20, -10},
                                     {true, 3.25f, 3},      {true, 3.75f, 4}, {true, 99, 10}};
    for (const Case& c : cases) {
        slider.SetWholeNumbers(c.whole);
        // Starting from 0 without an event keeps one case from reaching into the next.
        slider.SetValueWithoutNotify(0);
        slider.SetValue(c.in);
        EXPECT_FLOAT_EQ(slider.value(), c.out) << c.in << (c.whole ? " whole" : "");
    }
    seen.clear();
    slider.SetValue(10);    // unchanged: no event
    slider.SetMaxValue(5);  // re-clamps with the event
    EXPECT_EQ(seen, std::vector<float>{5});
    // The range is now -10 to 5, so a value of 5 is at its very end: (5 + 10) / 15 = 1.
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 1);
    slider.SetNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(slider.value(), -6);  // -10 + 0.25 * 15 = -6.25, rounded
}

TEST_F(WidgetTest, ScrollbarClampsSnapsAndFollowsThePointer) {
    CreateUIObject("EventSystem").AddComponent<EventSystem>();
    GameObject& go = CreateUIObject("Switch", canvas());
    auto& rect = *AsRectTransform(go.transform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({200, 50});
    rect.SetAnchoredPosition({100, 100});
    go.AddComponent<Image>();
    auto& bar = go.AddComponent<Scrollbar>();
    bar.size = 0.5f;
    std::vector<float> seen;
    bar.onValueChanged.Add([&](float v) { seen.push_back(v); });

    struct Case {
        int steps;
        float in, out;
    };
    // With n steps the value snaps to the nearest of n evenly spaced stops from 0 to 1, and 0
    // steps leaves it continuous. Three steps give 0, 0.5 and 1: 0.3 * 2 = 0.6 rounds to stop 1,
    // which is 0.5.
    for (const Case& c : std::vector<Case>{{0, 0.3f, 0.3f}, {0, 1.5f, 1}, {0, -2, 0}, {2, 0.3f, 0}, {2, 0.6f, 1},
                                           {3, 0.3f, 0.5f}}) {
        bar.numberOfSteps = c.steps;
        bar.SetValueWithoutNotify(c.in);
        EXPECT_FLOAT_EQ(bar.value(), c.out) << c.in << " with " << c.steps << " steps";
    }
    EXPECT_TRUE(seen.empty()) << "no event without notification";
    // Back to a continuous bar; with the three steps of the last case 0.25 would be snapped away.
    bar.numberOfSteps = 0;
    bar.SetValue(0.25f);
    bar.SetValue(0.25f);
    EXPECT_EQ(seen, std::vector<float>{0.25f}) << "an unchanged value raises nothing";

    // The handle (half the track) centres on the pointer: 100 px of travel from x = 150 to 250.
    seen.clear();
    // The value is (x - 150) / 100. A press at 275 gives 1.25, held at 1; the drag to 175 gives
    // 0.25. The release at the same place adds no event.
    Input::SetTouches({Touch{0, {275, 125}, {}, TouchPhase::Began}});
    Frames(1);
    EXPECT_FLOAT_EQ(bar.value(), 1);
    Input::SetTouches({Touch{0, {175, 125}, {}, TouchPhase::Moved}});
    Frames(1);
    EXPECT_FLOAT_EQ(bar.value(), 0.25f);
    Input::SetTouches({Touch{0, {175, 125}, {}, TouchPhase::Ended}});
    Frames(1);
    EXPECT_EQ(seen, (std::vector<float>{1, 0.25f}));
}

// A selection asked for before editing applies when it starts; the keyboard's typing replaces it.
TEST_F(WidgetTest, InputFieldSelectionAppliesWhenEditingStarts) {
    CreateUIObject("EventSystem").AddComponent<EventSystem>();
    GameObject& go = CreateUIObject("Field", canvas());
    auto& field = go.AddComponent<InputField>();
    auto& label = CreateUIObject("Text", &go.transform()).AddComponent<Text>();
    field.textComponent = Ref<Text>(&label);
    field.SetText("New album");
    // The field keeps this request until editing begins, when it becomes 0 to 9, the length of
    // "New album".
    field.SelectAll();
    EXPECT_EQ(field.caretPosition(), 0) << "nothing moves before editing";
    field.ActivateInputField();
    Frames(1);
    ASSERT_TRUE(field.isFocused());
    EXPECT_EQ(field.selectionAnchor(), 0);
    EXPECT_EQ(field.selectionFocusPosition(), 9);
    TouchScreenKeyboard::Type("Trips");
    Frames(1);
    EXPECT_EQ(field.text(), "Trips");

    // While editing a selection applies at once, clamped to the text.
    field.SetSelection(2, 99);
    EXPECT_EQ(field.selectionAnchor(), 2);
    EXPECT_EQ(field.selectionFocusPosition(), 5);
    TouchScreenKeyboard::Type("\xC3\xA9");
    Frames(1);
    EXPECT_EQ(field.text(), "Tr\xC3\xA9");
    TouchScreenKeyboard::Submit();
    Frames(1);
    EXPECT_FALSE(field.isFocused());
}

TEST_F(WidgetTest, InputFieldCleansTextForItsTypeAndLimit) {
    auto& field = CreateUIObject("Field", canvas()).AddComponent<InputField>();
    std::vector<std::string> changes;
    field.onValueChanged.Add([&](std::string t) { changes.push_back(t); });
    struct Case {
        InputField::ContentType type;
        int limit;
        std::string in, out;
    };
    // A limit of 0 means no limit. Limits count characters, not bytes: the third row keeps three
    // characters that take five bytes. A minus stays at the start of an integer only, a second
    // decimal point or @ is dropped, and Name capitalises words, lowers the rest and closes up
    // double spaces.
    const std::vector<Case> cases = {
        {InputField::ContentType::Standard, 0, "two\nlines", "twolines"},
        {InputField::ContentType::Standard, 5, "abcdefgh", "abcde"},
        {InputField::ContentType::Standard, 3, "\xC3\xA9t\xC3\xA9s", "\xC3\xA9t\xC3\xA9"},
        {InputField::ContentType::IntegerNumber, 0, "-12a3-", "-123"},
        {InputField::ContentType::DecimalNumber, 0, "1.5.2", "1.52"},
        {InputField::ContentType::Alphanumeric, 0, "a-b c1", "abc1"},
        {InputField::ContentType::EmailAddress, 0, "me@x@y..z", "me@xy.z"},
        {InputField::ContentType::Name, 0, "jOHN  o'neil", "John O'neil"},
        {InputField::ContentType::IntegerNumber, 2, "12345", "12"},
    };
    for (const Case& c : cases) {
        field.contentType = c.type;
        field.characterLimit = c.limit;
        field.SetTextWithoutNotify("");
        field.SetText(c.in);
        EXPECT_EQ(field.text(), c.out) << c.in;
    }
    changes.clear();
    // The last row left "12" in the field with a limit of 2, so setting it again changes nothing
    // and raises nothing.
    field.SetText("12");  // the same text after cleaning
    field.SetTextWithoutNotify("7");
    EXPECT_TRUE(changes.empty());
}

TEST_F(WidgetTest, InputFieldEditsThroughTheTouchKeyboard) {
    CreateUIObject("EventSystem").AddComponent<EventSystem>();
    GameObject& go = CreateUIObject("Field", canvas());
    auto& field = go.AddComponent<InputField>();
    auto& label = CreateUIObject("Text", &go.transform()).AddComponent<Text>();
    field.characterLimit = 6;
    std::vector<std::string> log;
    field.onValueChanged.Add([&](std::string t) { log.push_back("changed " + t); });
    field.onEndEdit.Add([&](std::string t) { log.push_back("end " + t); });

    // The frame gives the request its chance to start. Nothing may come of it until textComponent
    // is set.
    field.ActivateInputField();
    Frames(1);
    EXPECT_FALSE(field.isFocused()) << "nothing starts without a text component";
    field.textComponent = Ref<Text>(&label);

    field.SetText("ab");
    // Drops the "changed ab" from the line above, so the log covers the edit alone.
    log.clear();
    field.ActivateInputField();
    EXPECT_FALSE(TouchScreenKeyboard::visible());
    Frames(1);
    ASSERT_TRUE(TouchScreenKeyboard::visible());
    EXPECT_TRUE(field.isFocused());
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), &go);
    EXPECT_EQ(TouchScreenKeyboard::current()->text, "ab");

    TouchScreenKeyboard::Type("cdefgh");  // the keyboard stops at the limit too
    Frames(1);
    EXPECT_EQ(field.text(), "abcdef");
    EXPECT_EQ(label.text(), "abcdef");
    // Writing to the keyboard's text goes past the keyboard's own limit, so this checks the one in
    // the field. The cut gives "abcdef" again, which is why the log below has a single change.
    TouchScreenKeyboard::current()->text = "abcdefXYZ";
    Frames(1);
    EXPECT_EQ(field.text(), "abcdef") << "cut to the limit";
    TouchScreenKeyboard::Submit();
    Frames(1);
    EXPECT_FALSE(field.isFocused());
    EXPECT_FALSE(TouchScreenKeyboard::visible());
    EXPECT_EQ(log, (std::vector<std::string>{"changed abcdef", "end abcdef"}));

    // Cancelling puts back the text from the start of the edit.
    log.clear();
    field.ActivateInputField();
    Frames(1);
    // The text is already at six characters, so the keyboard takes nothing more and no change is
    // logged.
    TouchScreenKeyboard::Type("!");
    Frames(1);
    EXPECT_EQ(field.text(), "abcdef");
    TouchScreenKeyboard::current()->text = "xy";
    Frames(1);
    TouchScreenKeyboard::Cancel();
    Frames(1);
    EXPECT_TRUE(field.wasCanceled());
    EXPECT_EQ(field.text(), "abcdef");
    // Putting the old text back counts as a change, raised before the end event, and the end event
    // carries the restored text.
    EXPECT_EQ(log, (std::vector<std::string>{"changed xy", "changed abcdef", "end abcdef"}));

    // A password field shows asterisks.
    field.contentType = InputField::ContentType::Password;
    field.SetText("pw");
    EXPECT_EQ(label.text(), "**");
    LogCapture log2;
    EXPECT_FALSE(TouchScreenKeyboard::Type("x"));
    EXPECT_TRUE(log2.Contains("no keyboard is open"));
}

// Return and KeypadEnter end an edit with the typed text (not on a MultiLineNewline field);
// Escape ends it as a cancel, which puts back the text from the start of the edit.
TEST_F(WidgetTest, InputFieldKeysEndEditing) {
    CreateUIObject("EventSystem").AddComponent<EventSystem>();
    GameObject& go = CreateUIObject("Field", canvas());
    auto& field = go.AddComponent<InputField>();
    field.textComponent = Ref<Text>(&CreateUIObject("Text", &go.transform()).AddComponent<Text>());
    struct Case {
        KeyCode key;
        InputField::LineType line;
        bool ends;
        std::string kept;
    };
    // The kept text is what onEndEdit must deliver. Cases start with an empty field, so a cancel
    // delivers an empty string. In the row that does not end, it is not compared.
    const std::vector<Case> cases = {
        {KeyCode::Return, InputField::LineType::SingleLine, true, "ab"},
        {KeyCode::KeypadEnter, InputField::LineType::MultiLineSubmit, true, "ab"},
        {KeyCode::Escape, InputField::LineType::SingleLine, true, ""},
        {KeyCode::Return, InputField::LineType::MultiLineNewline, false, "ab"},
        {KeyCode::Escape, InputField::LineType::MultiLineNewline, true, ""},
    };
    for (const Case& c : cases) {
        field.SetText("");
        field.lineType = c.line;
        std::vector<std::string> ends;
        // The listener refers to a vector that lives for one pass of the loop, so it has to be
        // removed by this id before the pass ends.
        auto id = field.onEndEdit.Add([&](std::string t) { ends.push_back(t); });
        field.ActivateInputField();
        Frames(1);
        TouchScreenKeyboard::Type("ab");
        Frames(1);
        EXPECT_EQ(field.caretPosition(), 2);
        Input::PressKey(c.key);
        Frames(1);
        EXPECT_EQ(field.isFocused(), !c.ends) << static_cast<int>(c.key);
        if (c.ends) {
            EXPECT_EQ(ends, std::vector<std::string>{c.kept}) << static_cast<int>(c.key);
            EXPECT_EQ(field.caretPosition(), 0);
            EXPECT_FALSE(TouchScreenKeyboard::visible());
        }
        // Closes the edit that the MultiLineNewline row leaves open. It comes before Remove, while
        // the vector the listener writes to still exists.
        field.DeactivateInputField();
        field.onEndEdit.Remove(id);
    }
}

TEST_F(WidgetTest, SpriteChecksItsRectangleAndSizesItsImage) {
    auto& texture = AssetStore::Create<Texture2D>(128, 64);
    {
        LogCapture log;
        // The rectangle would end at x = 100 + 64 = 164, past the texture's 128. The one further
        // down ends exactly at (128, 64), which is allowed.
        EXPECT_EQ(Sprite::Create(&texture, Rect(100, 0, 64, 32)), nullptr);
        EXPECT_TRUE(log.Contains("outside the 128x64 texture"));
        EXPECT_EQ(Sprite::Create(nullptr, Rect(0, 0, 1, 1)), nullptr);
    }
    Sprite* sprite = Sprite::Create(&texture, Rect(64, 32, 64, 32), {0.5f, 0});
    ASSERT_NE(sprite, nullptr);
    // The pivot is given as a fraction and read back in pixels of the sprite: 0.5 * 64 = 32
    // across, 0 up.
    EXPECT_EQ(sprite->pivot(), Vector2(32, 0));
    EXPECT_EQ(sprite->texture().get(), &texture);

    GameObject& go = CreateUIObject("Icon", canvas());
    auto& image = go.AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1);
    auto& rt = *AsRectTransform(go.transform());
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), 64);
    go.AddComponent<LayoutElement>().SetPreferredWidth(10);  // a higher priority wins
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(rt), 10);
    // The layout element sets a width and no height, so the height still comes from the image's
    // sprite.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(rt), 32);

    // The sprite outlives its texture, and its reference then tests as empty instead of pointing
    // at the destroyed object.
    Object::DestroyImmediate(&texture);
    EXPECT_FALSE(sprite->texture());
}
