/*
 * Drives the two kinds of colour sampler, the slider bar and the ring wheel with its tone area,
 * mostly by simulated drags. The fixture builds both in one scene and records each preview the
 * picker raises, with its id. The drag tests run Init, clear the previews, drag, then compare both
 * the last preview and GetColor with the expected colour. Those colours are worked out from angles
 * and offsets, so they hold only for the sizes the scene gives the controls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "colour_picker_scene.h"
#include "engine/core/engine.h"
#include "engine/gfx/render_texture.h"
#include "engine/gui/ui_driver.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace Velmorant::UI;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

class ColorSamplersTest : public testing_support::EngineTest {
protected:
    ColorSamplersTest() : scene(colour_scene::BuildSamplers()) {
        scene.picker->OnColorPickedPreview.Add([this](Color c, int id) { previews.push_back({c, id}); });
        Frames(1);
    }
    struct Preview {
        Color color;
        int id;
    };
    static void ExpectColor(Color got, Color want, float tolerance = 0.01f) {
        EXPECT_NEAR(got.r, want.r, tolerance);
        EXPECT_NEAR(got.g, want.g, tolerance);
        EXPECT_NEAR(got.b, want.b, tolerance);
        EXPECT_NEAR(got.a, want.a, tolerance);
    }
    // The ring image holds r = u, g = v: the colour read at angle theta from the top, clockwise.
    static Color RingAt(float theta) {
        // The ring has radius 1 in an image that reaches 1.1 each way. At the top, theta 0, that
        // gives r = 1.1 / 2.2 = 0.5 and g = 2.1 / 2.2 = 0.955.
        return Color((std::sin(theta) + 1.1f) / 2.2f, (std::cos(theta) + 1.1f) / 2.2f, 0, 1);
    }
    colour_scene::Samplers scene;
    std::vector<Preview> previews;
};
}  // namespace

TEST_F(ColorSamplersTest, BarHueHandleSitsAtAFractionOfTheHueUntilTheSliderMoves) {
    struct Case {
        Color color;
        float handle, h;
    };
    // The handle sits at hue / 1.1, so hue 0.55 puts it at 0.5 while h keeps the true 0.55; red
    // has hue 0, where the two agree.
    for (const Case& c : {Case{Color(1, 0, 0), 0, 0}, Case{Color::HSVToRGB(0.55f, 1, 1), 0.5f, 0.55f}}) {
        scene.bar->Init(true, scene.picker, c.color, 0, "Color");
        EXPECT_NEAR(scene.bar->slider->value(), c.handle, 1e-4);
        EXPECT_NEAR(scene.bar->h, c.h, 1e-4);
        ExpectColor(*scene.bar->GetColor(), Color(c.color.r, c.color.g, c.color.b, 1));
    }
    EXPECT_TRUE(previews.empty()) << "set-up raises no preview";
    EXPECT_EQ(scene.bar->barTitle->text(), "Color");
    EXPECT_TRUE(scene.bar->barTitle->gameObject().activeSelf());
}

TEST_F(ColorSamplersTest, DraggingEachBarGivesTheExpectedColour) {
    struct Case {
        const char* path;
        float dx;  // from the slider's centre; 400 px across the range
        Color want;
    };
    // The order matters, because each drag builds on the colour left by the one before. Init gives
    // hue 0.2, saturation 0.5 and value 1; 100 px sets hue to 0.5 + 100 / 400 = 0.75, then -100 px
    // sets saturation to 0.25, and 0 sets value to 0.5.
    const Case cases[] = {
        {"Canvas/Bar/Hue", 100, Color::HSVToRGB(0.75f, 0.5f, 1)},
        {"Canvas/Bar/Saturation", -100, Color::HSVToRGB(0.75f, 0.25f, 1)},
        {"Canvas/Bar/Value", 0, Color::HSVToRGB(0.75f, 0.25f, 0.5f)},
    };
    scene.bar->Init(true, scene.picker, Color::HSVToRGB(0.2f, 0.5f, 1), 3, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        previews.clear();
        ASSERT_TRUE(UiDriver::Drag(eng(), c.path, {c.dx, 0}));
        ASSERT_FALSE(previews.empty());
        ExpectColor(previews.back().color, c.want);
        EXPECT_EQ(previews.back().id, 3);
        ExpectColor(*scene.bar->GetColor(), c.want);
    }
    EXPECT_EQ(scene.bar->debugColor->text(), Color::HSVToRGB(0.75f, 0.25f, 0.5f).ToHex());
    EXPECT_NEAR(scene.bar->saturationSlider->toneSlider->value(), 0.25f, 0.01f);
    EXPECT_NEAR(scene.bar->valueSlider->toneSlider->value(), 0.5f, 0.01f);
}

TEST_F(ColorSamplersTest, BarRedrawsDestroyOnlyTheirOwnTextures) {
    // One texture from outside is put on two images, so that the first redraw meets something the
    // bar did not make.
    auto& shared = AssetStore::Create<RenderTexture>(8, 8, 0);
    scene.bar->background->texture = &shared;
    scene.bar->valueSlider->toneBackground->texture = &shared;
    scene.bar->Init(true, scene.picker, Color(0, 1, 0), 0, "");
    ASSERT_TRUE(scene.bar->background->texture);
    EXPECT_NE(scene.bar->background->texture.get(), &shared);
    // A Ref tests false once its texture is destroyed, which is how the checks below tell what was
    // deleted.
    Ref<Texture> first = scene.bar->valueSlider->toneBackground->texture;
    EXPECT_NE(first.get(), &shared);
    scene.bar->SetColor(Color(0, 0, 1));
    EXPECT_FALSE(first) << "the bar's own earlier gradient is gone";
    EXPECT_TRUE(scene.bar->valueSlider->toneBackground->texture);
    Ref<RenderTexture> sharedRef(&shared);
    EXPECT_TRUE(sharedRef) << "a texture given from elsewhere survives";
    Ref<Texture> hue = scene.bar->background->texture;
    scene.bar->Clear();
    EXPECT_FALSE(hue);
    EXPECT_FALSE(scene.bar->valueSlider->toneBackground->texture);
}

TEST_F(ColorSamplersTest, WheelStartsAtTheTopAndReportsNothingUntilTouched) {
    // With false as the first argument GetColor stays empty until a touch. The main colour is read
    // from the ring under the handle, 176 above the centre, and not from the red passed in.
    scene.wheel->Init(false, scene.picker, Color::red, 1, "Top Color");
    EXPECT_FALSE(scene.wheel->GetColor());
    const Vector3 c = scene.wheel->MainColorCircle->position();
    const Vector3 handle = scene.wheel->ColorWheelHandle->position();
    EXPECT_NEAR(handle.x, c.x, 0.01f);
    EXPECT_NEAR(handle.y, c.y + 176, 0.01f);
    ExpectColor(scene.wheel->toneController->mainColor, RingAt(0));
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(scene.wheel->toneController->compactPanel->activeSelf());
    EXPECT_FALSE(scene.wheel->toneController->bigPanel->activeSelf());
}

TEST_F(ColorSamplersTest, DraggingTheRingPicksTheColourUnderTheHandle) {
    struct Case {
        Vector2 delta;  // from the handle at the top of the ring
        float theta;
    };
    scene.wheel->Init(true, scene.picker, Color::white, 0, "");
    // Each offset starts at (0, 176) from the centre: (176, -176) ends at (176, 0), a quarter turn
    // clockwise, and (0, -352) ends at the bottom.
    for (const Case& c : {Case{{176, -176}, kPi / 2}, Case{{-176, -176}, -kPi / 2}, Case{{0, -352}, kPi}}) {
        SCOPED_TRACE(c.theta);
        previews.clear();
        ASSERT_TRUE(UiDriver::Drag(eng(), "Canvas/WheelPanel/Ring/Handle", c.delta));
        EXPECT_NEAR(scene.wheel->handleAngle(), c.theta, 0.02f);
        // At a quarter turn the ring gives (0.955, 0.5, 0), so the mix expected below is (0.977,
        // 0.75, 0.5).
        const Color ring = RingAt(c.theta);
        ExpectColor(scene.wheel->toneController->mainColor, ring);
        // Tone at its start (A = 1, B = 0.5): halfway between white and the ring colour.
        const Color want(0.5f + 0.5f * ring.r, 0.5f + 0.5f * ring.g, 0.5f, 1);
        ASSERT_FALSE(previews.empty());
        ExpectColor(previews.back().color, want);
        ASSERT_TRUE(scene.wheel->GetColor());
        ExpectColor(*scene.wheel->GetColor(), want);
        EXPECT_EQ(scene.wheel->toneController->codeText->text(), want.ToHex());
        // Put the handle back at the top for the next drag.
        ASSERT_TRUE(UiDriver::Drag(eng(), "Canvas/WheelPanel/Ring/Handle", {-176 * std::sin(c.theta), 176 - 176 * std::cos(c.theta)}));
    }
}

TEST_F(ColorSamplersTest, ToneDependsOnlyOnDirectionAndItsHandleStaysOnTheCircle) {
    struct Case {
        Vector2 delta;
        float a, b;  // mix weights: colour = lerp(white, lerp(black, main, a), b)
        float handleDistance;
    };
    scene.wheel->Init(true, scene.picker, Color::white, 0, "");
    // The ring handle is not moved in this test, so main stays fixed and only the tone changes
    // between cases.
    const Color main = scene.wheel->toneController->mainColor;
    const Vector3 centre = scene.wheel->toneController->toneRect->position();
    // Each pair drags the same way, once within the circle and once past it: 300 down stops at 88
    // from the centre yet gives the colour of 40 down. Downward is a = 0, b = 0.5, a mid grey; to
    // the right is a = 0.5, b = 1, the main colour at half strength.
    for (const Case& c : {Case{{0, -40}, 0, 0.5f, 40}, Case{{0, -300}, 0, 0.5f, 88}, Case{{60, 0}, 0.5f, 1, 60},
                          Case{{500, 0}, 0.5f, 1, 88}}) {
        SCOPED_TRACE(c.delta.x + c.delta.y);
        previews.clear();
        ASSERT_TRUE(UiDriver::Drag(eng(), "Canvas/WheelPanel/Ring/Tone", c.delta));
        const Color want = Color::Lerp(Color::white, Color::Lerp(Color::black, main, c.a), c.b);
        ASSERT_FALSE(previews.empty());
        ExpectColor(previews.back().color, want);
        const Vector3 handle = scene.wheel->toneController->ColorWheeTonelHandle->position();
        EXPECT_NEAR((handle - centre).magnitude(), c.handleDistance, 1.0f);
        ExpectColor(*scene.wheel->GetColor(), want);
        // Back to the centre for the next case.
        scene.wheel->toneController->ColorWheeTonelHandle->SetPosition(centre);
    }
}

TEST_F(ColorSamplersTest, AMovedWheelKeepsItsAngleAndColourAndReusesItsToneTexture) {
    scene.wheel->Init(true, scene.picker, Color::white, 0, "");
    // A quarter turn puts the handle right of the centre, so a reset to the top would show after
    // the move.
    ASSERT_TRUE(UiDriver::Drag(eng(), "Canvas/WheelPanel/Ring/Handle", {176, -176}));
    const Color picked = *scene.wheel->GetColor();
    Ref<Texture> toneTexture = scene.wheel->toneController->ToneRI->texture;
    ASSERT_TRUE(toneTexture);
    previews.clear();

    // Moves the whole panel and gives the wheel two frames to catch up. Its centre and handle must
    // follow, while the picked colour stays as it was.
    AsRectTransform(scene.wheelPanel->transform())->SetAnchoredPosition({120, -60});
    Frames(2);
    const Vector3 c = scene.wheel->MainColorCircle->position();
    EXPECT_NEAR(scene.wheel->center.x, c.x, 0.01f);
    EXPECT_NEAR(scene.wheel->center.y, c.y, 0.01f);
    const Vector3 handle = scene.wheel->ColorWheelHandle->position();
    EXPECT_NEAR(handle.x, c.x + 176, 0.5f) << "the handle keeps its angle";
    EXPECT_NEAR(handle.y, c.y, 0.5f);
    ExpectColor(*scene.wheel->GetColor(), picked);
    EXPECT_TRUE(previews.empty()) << "a move reports no colour";

    // A tone drag after the move would expose a rebuilt texture; the same pointer shows it was
    // reused.
    ASSERT_TRUE(UiDriver::Drag(eng(), "Canvas/WheelPanel/Ring/Tone", {0, -40}));
    EXPECT_EQ(scene.wheel->toneController->ToneRI->texture.get(), toneTexture.get()) << "made once, reused";
}
