/*
 * Exercises a titled slider that is set up with a name, an optional second name, a start value and
 * a callback. Set-up must be silent, later moves reach the callback, and the title carries the
 * value as text. The fixture wires the parts by hand, and got collects what the callback receives.
 */
#include "ui/colours/bs_slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace engine;
using Velmorant::Avatars::UI::BSSlider;

namespace {
class BSSliderTest : public testing_support::EngineTest {
protected:
    BSSliderTest() {
        auto& root = CreateUIObject("material slider");
        item = &root.AddComponent<BSSlider>();
        item->slider = &CreateUIObject("slider", &root.transform()).AddComponent<Slider>();
        item->title = &CreateUIObject("title", &root.transform()).AddComponent<Text>();
        item->secondTitle = &CreateUIObject("second", &root.transform()).AddComponent<Text>();
        // A range other than 0 to 1, so the test can tell that set-up replaces it.
        item->slider->SetMinValue(-5);
        item->slider->SetMaxValue(5);
    }
    BSSlider* item = nullptr;
    std::vector<float> got;
};
}  // namespace

TEST_F(BSSliderTest, InitSetsRangeAndTitlesWithoutNotifyingThenReportsEachChange) {
    struct Case {
        std::string sName;
        bool reverse;
        float initial, moved, reported;
    };
    // With reverse the callback gets 1 - value, so moving to 0.8 reports 0.2, while the slider
    // itself still shows the initial 0.25 unreversed. Both cases reuse one item, so a leftover
    // listener would make got hold two values.
    for (const Case& c : {Case{"", true, 0.25f, 0.8f, 0.2f}, Case{"Gloss", false, 0.5f, 0.125f, 0.125f}}) {
        SCOPED_TRACE(c.sName);
        got.clear();
        item->InitSliderMaterial("Blend", c.sName, c.initial, [&](float v) { got.push_back(v); }, c.reverse);
        EXPECT_TRUE(got.empty());
        EXPECT_EQ(item->slider->minValue(), 0);
        EXPECT_EQ(item->slider->maxValue(), 1);
        EXPECT_FLOAT_EQ(item->slider->value(), c.initial);
        EXPECT_EQ(item->secondTitle->gameObject().activeSelf(), !c.sName.empty());
        EXPECT_EQ(item->secondTitle->text(), c.sName);

        item->slider->SetValue(c.moved);
        ASSERT_EQ(got.size(), 1u) << "one listener even after a second set-up";
        EXPECT_FLOAT_EQ(got[0], c.reported);
    }
    // The last value moved to was 0.125, shown with two decimals.
    EXPECT_EQ(item->title->text(), "Blend    0.13");
}

TEST_F(BSSliderTest, TitleShowsTwoDecimals) {
    item->InitSliderMaterial("Glow", "", 0, nullptr, false);
    EXPECT_EQ(item->title->text(), "Glow    0.00");
    item->slider->SetValue(2);  // clamped, no action set
    EXPECT_EQ(item->title->text(), "Glow    1.00");
}
