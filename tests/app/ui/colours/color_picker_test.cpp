/*
 * Drives a whole colour picker, built in code, through taps, long presses, drags and direct calls,
 * and checks what it reports. The fixture builds the scene, subscribes to the colour and texture
 * events before the first frame, then lets the start tap happen, so a test begins with one colour
 * report already in the list unless it clears it. Row index 0 is the texture sample and the
 * colours follow from 1, which shifts swatch ids by one against the colour list.
 */
#include "ui/colours/color_picker_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "colour_picker_scene.h"
#include "engine/core/engine.h"
#include "engine/gui/ui_driver.h"
#include "ui/input/global_events.h"
#include "support/engine_fixture.h"
#include "ui/colours/color_bar.h"

using namespace engine;
using namespace Velmorant::UI;

namespace {
// Only red is given an alpha of its own here. The reds expected below have alpha 1 or the slider's
// 0.25, which shows that this 0.5 is not taken over.
const Color kRed(1, 0, 0, 0.5f), kGreen(0, 1, 0), kBlue(0, 0, 1);

class ColorPickerTest : public testing_support::EngineTest {
protected:
    ColorPickerTest() : scene(colour_scene::BuildPicker({kRed, kGreen, kBlue}, {Color::yellow, Color::cyan})) {
        // Each report adds one vector with an entry per colour sampler. A test that counts reports
        // clears the list first or allows for the one from the start tap.
        picker().OnColorPicked.Add([this](std::vector<std::optional<Color>> c) { picked.push_back(c); });
        picker().OnTexturePicked.Add([this](Texture* t) { textures.push_back(t); });
        Frames(4);  // start, then the initial tap two frames later
        // These names make RowPath work: sample k is found as "Item" plus k, so RowPath(1) is the
        // red swatch. Samples spawned after this point are not renamed here.
        for (size_t k = 0; k < picker().samples.size(); ++k)
            picker().samples[k]->gameObject().SetName("Item" + std::to_string(k));
    }
    ColorPickerController& picker() { return *scene.picker; }
    static std::string RowPath(int id) { return "Canvas/Picker/Row/Item" + std::to_string(id); }
    colour_scene::Picker scene;
    std::vector<std::vector<std::optional<Color>>> picked;
    std::vector<Texture*> textures;
};
}  // namespace

// The start tap falls on id 2, which is the second colour, green, because id 0 is the texture
// sample. Its background turns white while sample 1 stays gray.
TEST_F(ColorPickerTest, StartBuildsTheRowAndReportsTheSelectedSwatch) {
    ASSERT_EQ(picker().samples.size(), 4u) << "texture sample and one swatch per colour";
    EXPECT_EQ(picker().samples[0]->type(), 1);
    EXPECT_EQ(picker().setterPalete.size(), 2u);
    EXPECT_EQ(picker().textureSetterPalete.size(), 3u);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0][0], std::optional<Color>(Color(0, 1, 0, 1)));
    EXPECT_EQ(picker().samples[2]->bg->color, Color::white);
    EXPECT_EQ(picker().samples[1]->bg->color, Color::gray);
}

TEST_F(ColorPickerTest, TappingASwatchPicksItsColourWithTheSliderAlpha) {
    picker().Initialize({Color::white}, 1, nullptr);
    // Set without a notification, so the slider itself announces nothing and the tap is what
    // brings the new alpha into a report.
    picker().alphaSlider->SetValueWithoutNotify(0.25f);
    ASSERT_TRUE(UiDriver::Tap(eng(), RowPath(1)));
    ASSERT_FALSE(picked.empty());
    // The first swatch holds red with its own alpha 1; the slider gives 0.25.
    EXPECT_EQ(picked.back()[0], std::optional<Color>(Color(1, 0, 0, 0.25f)));
    EXPECT_EQ(picker().currentSample, 1);
    // White has saturation 0, so hue 0 with saturation 1 shows that the tap also moved sampler 0
    // from its starting white to red.
    auto* bar = dynamic_cast<ColorBar*>(picker().colorSamplesAdjustable[0].get());
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->h, 0, 1e-4);
    EXPECT_NEAR(bar->s, 1, 1e-4);
    EXPECT_EQ(picker().GetCurrentColor(), Color(1, 0, 0, 0.25f));
    EXPECT_EQ(picker().alphaPickerPreviewGradient->color1, Color(1, 0, 0, 1)) << "with the swatch's own alpha";
}

TEST_F(ColorPickerTest, LongPressOpensThePaletteAndAPickChangesThatSwatch) {
    // Drops the start report, so that picked holds only what the press and the palette cause.
    picked.clear();
    ASSERT_TRUE(UiDriver::LongPress(eng(), RowPath(3), 0.7));
    EXPECT_TRUE(picker().paletteOpen());
    EXPECT_EQ(picker().currentModifiedSample, 3);
    EXPECT_TRUE(picked.empty()) << "the release after a long press is no tap";
    EXPECT_NEAR(picker().triangle->position().x, picker().samples[3]->transform().position().x, 0.01f);

    // Calls the entry's callback directly in place of a tap. The pick has alpha 0.3 but swatch 3
    // has 1, so (0, 1, 1, 1) is stored and reported, and the selection moves from 2 to 3.
    picker().setterPalete[1]->onSelect(1, Color(0, 1, 1, 0.3f));
    EXPECT_FALSE(picker().paletteOpen());
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0][0], std::optional<Color>(Color(0, 1, 1, 1)));
    EXPECT_EQ(picker().samples[3]->GetColor(), Color(0, 1, 1, 1)) << "the swatch keeps its own alpha";
    EXPECT_EQ(picker().currentSample, 3);
}

TEST_F(ColorPickerTest, TexturePalettePickSelectsSampleZero) {
    ASSERT_TRUE(UiDriver::LongPress(eng(), RowPath(0), 0.7));
    ASSERT_TRUE(picker().textureSetter->activeSelf());
    // The long press has made sample 0 the one being changed, which the pick relies on. With the
    // texture sample selected there is no colour to give, so the current colour is clear.
    picker().textureSetterPalete[2]->onSelect(2, scene.textures[2]);
    EXPECT_EQ(picker().currentSample, 0);
    EXPECT_EQ(picker().samples[0]->bg->color, Color::white);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0], scene.textures[2]);
    EXPECT_EQ(picker().GetCurrentColor(), Color::clear);
}

TEST_F(ColorPickerTest, IdsOutsideTheRowAreIgnored) {
    picked.clear();
    // Four samples have ids 0 to 3, so 9 names none of them and the current colour falls back to
    // opaque white.
    picker().currentSample = 9;
    EXPECT_EQ(picker().GetCurrentColor(), Color(1, 1, 1, 1));
    picker().LongPress(7, 0);
    EXPECT_FALSE(picker().paletteOpen());
    // With -1 as the swatch being changed, both palette picks have no target and must raise no
    // event.
    picker().currentModifiedSample = -1;
    picker().SelectPaletteColor(0, Color::black);
    picker().SelectPaletteTexture(0, scene.textures[0]);
    picker().SelectColor(-1, Color::black);
    EXPECT_TRUE(picked.empty());
    EXPECT_TRUE(textures.empty());

    // A shorter row than the selected id: the start tap is skipped too.
    picker().SpawnColors(false, false, false, false, {kBlue}, Color::white);
    EXPECT_EQ(picker().samples.size(), 1u);
}

TEST_F(ColorPickerTest, InitializeBuildsSamplersAndSlidersWithDefaultsForMissingInput) {
    struct Case {
        int count;
        std::vector<std::string> names;
    };
    // The sampler count is held between 1 and 4: a request for 0 still gives one and a request for
    // 6 gives four. With two, the names are the outer pair of the four.
    for (const Case& c : {Case{0, {"Color"}}, Case{2, {"Top Color", "Base Color"}},
                          Case{6, {"Top Color", "Upper Mid Color", "Lower Mid Color", "Base Color"}}}) {
        SCOPED_TRACE(c.count);
        std::vector<float> alphas;
        picker().Initialize({kBlue}, c.count, nullptr, [](float) {}, nullptr, [&](float a) { alphas.push_back(a); });
        ASSERT_EQ(picker().colorSamplesAdjustable.size(), c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i) {
            auto* bar = dynamic_cast<ColorBar*>(picker().colorSamplesAdjustable[i].get());
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->barTitle->text(), c.names[i]);
            EXPECT_EQ(*bar->GetColor(), i == 0 ? kBlue : Color::white);
        }
        ASSERT_EQ(picker().sliders.size(), 2u) << "Blend and Matte; no Glow action";
        EXPECT_EQ(picker().sliders[0]->sliderName(), "Blend");
        EXPECT_FLOAT_EQ(picker().sliders[0]->slider->value(), 0) << "alpha 1 when parameters are missing";
        EXPECT_FLOAT_EQ(picker().sliders[1]->slider->value(), 0) << "gloss 0";
        // The blend slider runs opposite to alpha: 0.75 on the slider is reported as 1 - 0.75 =
        // 0.25.
        picker().sliders[0]->slider->SetValue(0.75f);
        ASSERT_EQ(alphas.size(), 1u);
        EXPECT_FLOAT_EQ(alphas[0], 0.25f);
    }
    // Alpha 0.4 appears on the blend slider as 1 - 0.4 = 0.6, while 0.7 and 0.2 are shown
    // unchanged.
    Velmorant::Avatars::MakeupLayerParameters params{0.4f, 0.7f, 0.2f};
    picker().Initialize({kBlue}, 1, &params, [](float) {}, [](float) {}, [](float) {});
    ASSERT_EQ(picker().sliders.size(), 3u);
    EXPECT_FLOAT_EQ(picker().sliders[0]->slider->value(), 0.6f);
    EXPECT_FLOAT_EQ(picker().sliders[1]->slider->value(), 0.7f);
    EXPECT_FLOAT_EQ(picker().sliders[2]->slider->value(), 0.2f);
}

TEST_F(ColorPickerTest, HidingReportsEverySamplerOnceUnlessToldNot) {
    picker().Initialize({kRed, kGreen}, 2, nullptr);
    picked.clear();
    picker().ShowColorPanel();
    // The return value tells whether this call closed the panel, not whether it reported: the
    // silent hide returns true as well. A reporting hide sends both samplers in one vector.
    EXPECT_TRUE(picker().HideColorPanel(true));
    EXPECT_TRUE(picked.empty());
    EXPECT_FALSE(picker().HideColorPanel()) << "already hidden";
    picker().ShowColorPanel();
    EXPECT_TRUE(picker().HideColorPanel());
    ASSERT_EQ(picked.size(), 1u);
    ASSERT_EQ(picked[0].size(), 2u);
    EXPECT_EQ(picked[0][0], std::optional<Color>(Color(1, 0, 0, 1)));
    EXPECT_EQ(picked[0][1], std::optional<Color>(kGreen));

    picker().Initialize({kRed}, 1, nullptr);
    picker().ApplyColorWheelColor();
    EXPECT_EQ(picked.size(), 1u) << "not applied before the panel was opened";
}

TEST_F(ColorPickerTest, AlphaIsReportedOnceWhenItsHandleIsReleased) {
    std::vector<float> alphas;
    picker().OnAlphaChanged.Add([&](float a) { alphas.push_back(a); });
    // Exactly one entry after the drag rules out a report for each move of the handle.
    ASSERT_TRUE(UiDriver::Drag(eng(), "Canvas/Picker/Alpha/Handle", {-150, 0}));
    ASSERT_EQ(alphas.size(), 1u);
    EXPECT_NEAR(alphas[0], 0.25f, 0.01f);
    ASSERT_TRUE(UiDriver::Tap(eng(), "Canvas/Picker/Alpha/Handle"));
    ASSERT_EQ(alphas.size(), 2u);
    EXPECT_NEAR(alphas[1], 0.5f, 0.01f);
}

TEST_F(ColorPickerTest, ATouchOutsideThePaletteClosesItAndOneInsideKeepsIt) {
    ASSERT_TRUE(UiDriver::LongPress(eng(), RowPath(2), 0.7));
    ASSERT_TRUE(picker().colorSetter->activeSelf());
    auto* events = GlobalEvents::Instance();
    ASSERT_NE(events, nullptr);
    const Rect inside = picker().csContainer->ScreenRect();
    // One unit inside the container's corner keeps the palette open. The second point has the same
    // x but lies 50 below the rectangle's y, so the vertical position alone decides.
    events->FingerMoveStarted.Raise({inside.x + 1, inside.y + 1});
    EXPECT_TRUE(picker().colorSetter->activeSelf());
    events->FingerMoveStarted.Raise({inside.x + 1, inside.y - 50});
    EXPECT_FALSE(picker().paletteOpen());
}
