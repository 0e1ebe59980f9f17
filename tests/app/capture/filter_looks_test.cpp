/*
 * Checks the looks of the filters by drawing with their materials and reading pixels back. Filters
 * are reached in two ways: through the scene objects, where raising FilterSelected leads the
 * controller to a current filter, and directly, by registering the shaders and creating a material
 * by shader name. Comparisons with computed shades allow a step or two of 8-bit rounding, while
 * untouched colours are compared exactly. The animation test instead follows a material property
 * frame by frame and compares it with curves worked out by hand.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "app/scenes/filter_objects.h"
#include "capture/filters/camera_filters_controller.h"
#include "capture/filters/filter_controller.h"
#include "capture/filters/filter_game_boy_params.h"
#include "capture/filters/filter_preview.h"
#include "capture/filters/filter_property_animation.h"
#include "capture/filters/filter_shaders.h"
#include "capture/filters/my_blit_feature.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "backend/records/recording_content.h"
#include "hub/complex_recording_controller.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
// A grey ramp of eight pixels, black to white.
Texture2D& Ramp() {
    Texture2D& t = AssetStore::Create<Texture2D>(8, 1);
    for (int x = 0; x < 8; ++x) {
        // Integer division gives 0, 36, 72, 109, 145, 182, 218 and 255, so two pixels fall into
        // each quarter of the brightness range.
        const auto v = static_cast<uint8_t>(x * 255 / 7);
        t.SetPixel32(x, 0, Color32{v, v, v, 255});
    }
    // Point sampling keeps neighbouring greys from blending, which could push a pixel over a shade
    // boundary.
    t.filterMode = FilterMode::Point;
    return t;
}

class FilterLooksTest : public testing_support::EngineTest {
protected:
    // Selects a filter through the same event the controller listens to. The record is a local, so
    // the pointer passed on is valid only while the event is being raised.
    void Choose(const std::string& id) {
        RecordingContent c;
        c.id = id;
        c.contentType = RecordingContentType::Filter;
        ComplexRecordingController::FilterSelected.RaiseIfExists(&c);
    }
};
}  // namespace

TEST_F(FilterLooksTest, PaletteFilterDrawsTheFourGameBoyShadesByBrightness) {
    auto& camera = GameObject::Create("Camera").AddComponent<Camera>();
    app::scenes::BuildFilterObjects(camera);
    auto* filters = GameObject::FindObjectOfType<CameraFiltersController>();
    ASSERT_NE(filters, nullptr);
    Choose("GameBoy");
    Frames(1);
    ASSERT_NE(filters->currentFilter(), nullptr);
    Material* material = filters->currentFilter()->filerMat.get();
    const auto palette = material->GetVectorArray("_Palette");
    ASSERT_EQ(palette.size(), 4u);
    EXPECT_FLOAT_EQ(palette[0].x, 0.13777778f);
    EXPECT_FLOAT_EQ(palette[1].y, 0.36888888f);
    EXPECT_FLOAT_EQ(palette[2].z, 0.48444444f);
    EXPECT_FLOAT_EQ(palette[3].x, 0.8711111f);
    EXPECT_FLOAT_EQ(palette[3].y, 0.92f);

    // As wide as the ramp, so one source pixel lands on one target pixel and the shades can be
    // read off in order.
    RenderTexture& out = AssetStore::Create<RenderTexture>(8, 1, 0);
    Graphics::Blit(Ramp(), out, material);
    std::vector<int> shades;
    for (int x = 0; x < 8; ++x) {
        const Color32 c(out.GetPixel(x, 0));
        // Green tells the four shades apart; 0.92 becomes 235, for example, and one step of
        // rounding is allowed. A pixel that matches no shade adds nothing, so the list comes out
        // short and the comparison fails.
        for (int i = 0; i < 4; ++i)
            if (std::abs(c.g - static_cast<int>(palette[static_cast<size_t>(i)].y * 255 + 0.5f)) <= 1) shades.push_back(i);
    }
    EXPECT_EQ(shades, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3})) << "darkest quarter first";

    Material bare(CameraFilters::kPaletteShader);
    Graphics::Blit(Ramp(), out, &bare);
    EXPECT_EQ(Color32(out.GetPixel(7, 0)), (Color32{255, 255, 255, 255})) << "no palette: unchanged";
}

// A filter with no stored picture gets its own look on a sample scene: grey for the grey filter, the
// four shades for the palette one, darker corners than centre for the vignette; once a run each.
TEST_F(FilterLooksTest, TilePreviewsShowEachFiltersLook) {
    auto& camera = GameObject::Create("Camera").AddComponent<Camera>();
    app::scenes::BuildFilterObjects(camera);
    EXPECT_EQ(CameraFilters::DrawnPreview("NoSuchFilter"), nullptr);
    Texture2D* grey = CameraFilters::DrawnPreview("Grayscale");
    Texture2D* palette = CameraFilters::DrawnPreview("GameBoy");
    Texture2D* vignette = CameraFilters::DrawnPreview("Vignette");
    ASSERT_TRUE(grey && palette && vignette);
    EXPECT_EQ(CameraFilters::DrawnPreview("Grayscale"), grey) << "drawn once";
    // The size of the grey tile is used for all three, so the sample points rely on the tiles
    // being equally large.
    const int n = grey->width();
    // One point in the middle and one close to a corner, so that a look applied to just part of
    // the tile has less chance to pass.
    for (auto [x, y] : {std::pair{n / 2, n / 2}, std::pair{2, n - 3}}) {
        const Color32 g(grey->GetPixel(x, y));
        EXPECT_NEAR(g.r, g.g, 2);
        EXPECT_NEAR(g.g, g.b, 2);
        const Color32 p(palette->GetPixel(x, y));
        bool shade = false;
        for (const auto& c : FilterGameBoyParams::kPalette) shade = shade || std::abs(p.g - static_cast<int>(c.y * 255 + 0.5f)) <= 1;
        EXPECT_TRUE(shade) << "a palette shade at " << x << ", " << y;
    }
    // The sum runs from 0 to 765. With a centre of 600, a corner has to stay below 300.
    auto brightness = [&](int x, int y) {
        const Color32 c(vignette->GetPixel(x, y));
        return c.r + c.g + c.b;
    };
    EXPECT_LT(brightness(0, 0), brightness(n / 2, n / 2) / 2) << "dark corners";
}

// The start curve runs for its own length of half a second, then the loop curve takes over with
// its time counted from that moment, not from the start of the animation.
TEST_F(FilterLooksTest, PropertyAnimationPlaysItsStartCurveOnceThenTheLoopFromZero) {
    CameraFilters::RegisterFilterShaders();
    auto& go = GameObject::Create("Filter");
    auto& controller = go.AddComponent<FilterController>();
    controller.filerMat = &AssetStore::Create<Material>(CameraFilters::kVignetteShader);
    auto& anim = go.AddComponent<FilterPropertyAnimation>();
    anim.AnimationProperty = "_Intensity";
    anim.hasStartCurve = true;
    anim.startCurve = AnimationCurve::Linear(0, 100, 0.5f, 150);  // 100 -> 150 over half a second
    anim.aCurve = AnimationCurve::Linear(0, 0, 0.25f, 1);
    anim.aCurve.postWrapMode = WrapMode::PingPong;

    std::vector<std::pair<float, float>> seen;  // (time, value) of each frame
    for (int i = 0; i < 64; ++i) {
        // Read before the frame, because the value written during a frame belongs to the time at
        // which the frame began. Being one frame off would change the start curve by about 1.56,
        // far beyond the tolerance. The step of 1/64 is exact in binary, so no rounding builds up.
        const float t = anim.timePast;
        Frames(1, 1.0 / 64);
        if (i > 0) seen.emplace_back(t, controller.filerMat->GetFloat("_Intensity"));
    }
    for (auto [t, v] : seen) {
        if (t < 0.5f) {
            EXPECT_NEAR(v, 100 + 100 * t, 1e-3) << "start curve at " << t;
        } else {
            // For t = 0.875 the local time is 0.375, past the turning point at 0.25, so the value
            // is on its way down: (0.5 - 0.375) * 4 = 0.5.
            const float local = t - 0.5f;  // the loop from its own time 0, bouncing every quarter second
            const float phase = std::fmod(local, 0.5f);
            EXPECT_NEAR(v, phase <= 0.25f ? phase * 4 : (0.5f - phase) * 4, 1e-3) << "loop at " << t;
        }
    }
    EXPECT_FLOAT_EQ(anim.currValue, controller.filerMat->GetFloat("_Intensity"));

    // Speed zero stops the animation's own clock although frames go on.
    anim.playbackSpeed = 0;
    const float frozen = anim.timePast;
    Frames(3);
    EXPECT_EQ(anim.timePast, frozen);
}

TEST_F(FilterLooksTest, GeneralBlitFeatureDrawsPassZeroBackIntoTheTarget) {
    CameraFilters::RegisterFilterShaders();
    RendererData& renderer = AssetStore::Create<RendererData>();
    auto& feature = renderer.AddFeature<MyBlitFeature>("MyBlitFeature");
    EXPECT_EQ(feature.renderPassEvent, RenderPassEvent::AfterRendering);
    Material& grey = AssetStore::Create<Material>("Hidden/Grayscale");
    feature.settings.MaterialToBlit = &grey;

    auto& camera = GameObject::Create("Camera").AddComponent<Camera>();
    RenderTexture& target = AssetStore::Create<RenderTexture>(4, 4, 0);
    camera.targetTexture = &target;
    camera.rendererData = &renderer;
    // Pure red has unequal channels, so equal ones after rendering can only come from the grey
    // pass.
    camera.backgroundColor = Color(1, 0, 0, 1);
    camera.Render();
    const Color32 drawn(target.GetPixel(1, 1));
    EXPECT_EQ(drawn.r, drawn.g) << "turned grey";
    // Rules out a black target, whose channels would be equal as well.
    EXPECT_GT(drawn.r, 50);

    feature.settings.IsEnabled = false;
    // The camera clears to red again before drawing, so the grey of the first render cannot remain
    // and hide a pass that still runs.
    camera.Render();
    EXPECT_EQ(Color32(target.GetPixel(1, 1)), (Color32{255, 0, 0, 255})) << "a disabled pass draws nothing";
}
