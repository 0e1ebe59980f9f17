/*
 * Drives a dropdown with simulated taps and checks its rows, its caption and the changes it
 * reports. The fixture builds a whole menu scene by hand, with canvas, event system, hidden list
 * and hidden row template, and records each reported value. The tests then find objects by their
 * path in the hierarchy, so the names given here are part of what they rely on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/gui/canvas.h"
#include "engine/gui/dropdown.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/gui/ui_driver.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// A dropdown in the middle of the screen with its rows' list below it.
class DropdownTest : public testing_support::EngineTest {
protected:
    DropdownTest() {
        // The builder runs when the scene is loaded, not here, and fills in the fixture's members
        // through the captured this. The pointer is therefore usable only after LoadScene below.
        SceneManager::AddToBuild("menu", [this](Scene&) {
            GameObject& canvas = CreateUIObject("Canvas");
            canvas.AddComponent<Canvas>();
            GameObject::Create("EventSystem").AddComponent<EventSystem>();
            GameObject& choice = CreateUIObject("Choice", &canvas.transform());
            AsRectTransform(choice.transform())->SetSizeDelta({400, 100});
            choice.AddComponent<Image>();
            dropdown = &choice.AddComponent<Dropdown>();
            dropdown->captionText = &CreateUIObject("Caption", &choice.transform()).AddComponent<Text>();
            GameObject& list = CreateUIObject("List", &choice.transform());
            auto& rect = *AsRectTransform(list.transform());
            // Anchors from -3 to 0 with no extra size put the list directly below the choice and
            // make it three times as high: 300 for a height of 100.
            rect.SetAnchorMin({0, -3});
            rect.SetAnchorMax({1, 0});
            rect.SetSizeDelta({0, 0});
            list.SetActive(false);
            dropdown->list = &rect;
            GameObject& item = CreateUIObject("Item", &list.transform());
            item.AddComponent<Image>();
            item.AddComponent<Button>();
            CreateUIObject("Label", &item.transform()).AddComponent<Text>();
            item.SetActive(false);
            dropdown->itemTemplate = &item;
            dropdown->onValueChanged.Add([this](int v) { changes.push_back(v); });
        });
        SceneManager::LoadScene(0);
        Frames(1);
    }
    std::string Caption() const { return dropdown->captionText->text(); }
    // A path that finds nothing counts as not shown, so the check holds whether closing removes
    // the rows or only hides them.
    static bool Shown(const char* path) {
        auto* go = UiDriver::Find(path);
        return go && go->activeInHierarchy();
    }

    // The component belongs to the scene; the fixture only points to it.
    Dropdown* dropdown = nullptr;
    std::vector<int> changes;
};

TEST_F(DropdownTest, ATapOpensTheRowsAndARowTapChoosesAndCloses) {
    dropdown->AddOptions({"Low", "Medium"});
    // The second call appends, so "High" gets index 2 and its row is "Item 2", as rows are
    // numbered from 0.
    dropdown->AddOptions({"High"});
    EXPECT_EQ(Caption(), "Low");
    ASSERT_TRUE(UiDriver::Tap(eng(), "Canvas/Choice"));
    ASSERT_TRUE(dropdown->IsExpanded());
    ASSERT_TRUE(Shown("Canvas/Choice/List/Item 2"));
    EXPECT_EQ(UiDriver::Find("Canvas/Choice/List/Item 2/Label")->GetComponent<Text>()->text(), "High");
    ASSERT_TRUE(UiDriver::Tap(eng(), "Canvas/Choice/List/Item 2"));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(Caption(), "High");
    // Exactly one entry: the tap reported its value once, and adding the options reported nothing.
    EXPECT_EQ(changes, std::vector<int>{2});

    // Opened again, the same row changes nothing; a second tap on the caption closes.
    ASSERT_TRUE(UiDriver::Tap(eng(), "Canvas/Choice"));
    ASSERT_TRUE(UiDriver::Tap(eng(), "Canvas/Choice/List/Item 2"));
    EXPECT_EQ(changes, std::vector<int>{2});
    ASSERT_TRUE(UiDriver::Tap(eng(), "Canvas/Choice"));
    ASSERT_TRUE(UiDriver::Tap(eng(), "Canvas/Choice"));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_FALSE(Shown("Canvas/Choice/List/Item 0"));
}

TEST_F(DropdownTest, ValuesAreClampedToTheOptionsAndClearingEmptiesTheCaption) {
    dropdown->AddOptions({"No Compression"});
    // With a single option, 5 is clamped to 0. That is the value already held, so no change is
    // reported.
    dropdown->SetValue(5);
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_TRUE(changes.empty());
    dropdown->AddOptions({"Fast"});
    // Moves to another value and updates the caption, yet the recorded changes stay empty.
    dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(Caption(), "Fast");
    EXPECT_TRUE(changes.empty());
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(Caption(), "");
}

}  // namespace
