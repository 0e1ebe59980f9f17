/*
 * Follows makeup from the settings file and option images through the layer stack to the maps
 * painted on a face, and on to the baked textures of a save. Most tests write small images and
 * settings into the makeup folder, run the renderer or the editor over them and read single pixels
 * back. The expected pixels come from a second, plain calculation of the stamping on the CPU, so
 * renderer and model have to change together. The editor tests build on the same folder helpers
 * and check the stack's rules, the colour events and the bake.
 */
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "avatars/builder/face_builder_shader.h"
#include "avatars/builder/makeup_changer.h"
#include "avatars/builder/makeup_controller.h"
#include "avatars/builder/makeup_layers.h"
#include "avatars/builder/makeup_renderer.h"
#include "avatars/builder/makeup_settings.h"
#include "avatars/builder/preset_list_item.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/material.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gui/selectable.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"
#include "ui/colours/color_picker_controller.h"
#include "ui/popups/error_message_controller.h"

namespace {
namespace fs = std::filesystem;
namespace av = Velmorant::Avatars;
using av::MakeupLayerType;
using engine::Color;

// Side of the images written here and of the maps in the renderer tests, so one image texel falls
// on one map texel. The editor tests paint smaller maps from the same images.
constexpr int kSide = 64;
// About six steps of 1/255, which leaves room for rounding at each of several stamps.
constexpr float kTolerance = 0.025f;  // 8-bit maps between stamps

using Pattern = std::function<Color(int x, int y)>;

// Writes a pattern as a PNG, creating the option's folder if needed. It returns void because
// ASSERT_TRUE leaves the function with a plain return; a failure is recorded for the test, but the
// caller carries on.
void WriteImage(const fs::path& file, const Pattern& pattern) {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(kSide, kSide);
    std::vector<Color> pixels;
    // Row by row with x running fastest, the order in which SetPixels takes the pixels.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) pixels.push_back(pattern(x, y));
    texture.SetPixels(pixels);
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(engine::files::WriteFileAtomic(file, engine::EncodeToPNG(texture)));
    // The texture served only for encoding, so it is released at once rather than left until the
    // end of the test.
    engine::Object::DestroyImmediate(&texture);
}

Pattern Uniform(Color c) {
    return [c](int, int) { return c; };
}
// `c` where the test holds, transparent elsewhere.
Pattern Where(std::function<bool(int, int)> test, Color c) {
    // Both values are captured by copy, since the pattern is called after this function has
    // returned.
    return [test, c](int x, int y) { return test(x, y) ? c : Color::clear; };
}

// One pixel of the five maps, as the stamping model defines it.
struct Px {
    // The defaults are an untouched map: no colour, no cover, no glow and no gloss. Model({}, ...)
    // starts from them.
    Color rgb = Color::clear;
    float opacity = 0, glow = 0, gloss = 0;
};

struct Stencil {
    // The tests fill this struct by position, so the order of its fields must not change without
    // them. The alpha of `stamp` is the mask; an empty `glow` or `gloss` means the option has no
    // such image and that map keeps its value.
    Color stamp;
    Color tint = Color::white;
    float alpha = 1;
    std::optional<Color> glow;
    float emission = 1;
    std::optional<Color> gloss;
    float metallic = 1;
};

// Puts one stencil over the pixel `s` and returns the new pixel. Calling it once per layer, from
// the bottom up, gives the expected stack.
Px Model(const Px& s, const Stencil& st) {
    const float c = st.stamp.a;
    Px t;
    // Cover builds up as in ordinary blending: a full stamp at alpha 0.8 over a cover of 0.5 gives
    // 0.8 + 0.2 * 0.5 = 0.9.
    t.opacity = c * st.alpha + (1 - c * st.alpha) * s.opacity;
    // The colour is weighted by the mask alone, without the layer's alpha, so the alpha slider
    // changes the cover and not the hue. The small minimum avoids dividing zero by zero where
    // neither the stamp nor anything below it covers the pixel.
    const float under = (1 - c) * s.opacity, total = std::max(c + under, 1e-6f);
    t.rgb = {(c * st.tint.r * st.stamp.r + under * s.rgb.r) / total,
             (c * st.tint.g * st.stamp.g + under * s.rgb.g) / total,
             (c * st.tint.b * st.stamp.b + under * s.rgb.b) / total, 1};
    // Glow takes the stronger of old and new instead of adding up, so a faint layer cannot dim a
    // bright one below it.
    t.glow = st.glow ? std::max(s.glow, st.glow->a * st.glow->r * st.emission) : s.glow;
    // Gloss moves from the old value towards the new one by the image's alpha, so it can also go
    // down. Neither glow nor gloss is masked by the base stamp.
    t.gloss = st.gloss ? s.gloss + (st.gloss->r * st.metallic - s.gloss) * st.gloss->a : s.gloss;
    return t;
}

// Opacity, glow and gloss are single values, read from the red channel of their maps.
Px Read(const av::MakeupTextureSet& set, int x, int y) {
    Px p;
    p.rgb = set[av::kMakeupColour]->GetPixel(x, y);
    p.opacity = set[av::kMakeupOpacity]->GetPixel(x, y).r;
    p.glow = set[av::kMakeupGlow]->GetPixel(x, y).r;
    p.gloss = set[av::kMakeupGloss]->GetPixel(x, y).r;
    return p;
}

void ExpectPx(const Px& expected, const Px& got, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(expected.opacity, got.opacity, kTolerance);
    // Where almost nothing covers the pixel its colour is never seen, and the blend may leave any
    // value there, so only the other maps are compared.
    if (expected.opacity > 0.01f) {
        EXPECT_NEAR(expected.rgb.r, got.rgb.r, kTolerance);
        EXPECT_NEAR(expected.rgb.g, got.rgb.g, kTolerance);
        EXPECT_NEAR(expected.rgb.b, got.rgb.b, kTolerance);
    }
    EXPECT_NEAR(expected.glow, got.glow, kTolerance);
    EXPECT_NEAR(expected.gloss, got.gloss, kTolerance);
}

// Joins the raw data of every map in the set, for comparisons that must be exact where the pixel
// checks allow a tolerance.
std::vector<uint8_t> Bytes(const av::MakeupTextureSet& set) {
    std::vector<uint8_t> all;
    for (const auto& t : set) {
        auto raw = t->GetRawTextureData();
        all.insert(all.end(), raw.begin(), raw.end());
    }
    return all;
}

// Emission and gloss default to 0, so a layer made with only a type, an option and colours adds
// nothing to those two maps.
av::MakeupLayer Layer(MakeupLayerType type, int64_t id, std::vector<Color> colours, float alpha = 1,
                      float emission = 0, float gloss = 0) {
    av::MakeupLayer layer;
    layer.lType = type;
    layer.entityId = id;
    layer.parameters.colors = std::move(colours);
    layer.parameters.alpha = alpha;
    layer.parameters.emission = emission;
    layer.parameters.gloss = gloss;
    return layer;
}

class MakeupTest : public testing_support::EngineTest {
protected:
    fs::path makeup() const { return persistent() / "AvatarsTextures" / "Makeup"; }
    // An option is a numbered folder below the folder of its type. The number is the same id that
    // a layer carries as entityId.
    fs::path option(MakeupLayerType type, int n) const {
        return makeup() / av::MakeupTypeFolder(type) / std::to_string(n);
    }
    void WriteSettings(const std::string& json) {
        fs::create_directories(makeup());
        ASSERT_TRUE(engine::files::WriteFileAtomic(makeup() / av::MakeupSettingsManager::kFileName, json));
    }
};

TEST_F(MakeupTest, SettingsAnswerTheFileOrTheDefaults) {
    // Entries are found by their place in the list, not by their "id": the one with id 7 is asked
    // for as index 0. Colours may have spaces or a leading #, and text that is no colour gives
    // white.
    WriteSettings(R"({"Lipstick": [{"id": 7, "name": "Rose", "color1": "FF 80 00", "color2": "#00ff00",
                      "color3": "nope", "metallic": 0.25, "emission": 0.5, "alpha": 0.75},
                     {"name": "Odd", "metallic": "shiny", "alpha": "x"}],
                    "Eyebrows": [{"name": "Brow"}], "FullFace": [{"name": "Mask", "color4": "00 00 FF"}]})");
    av::MakeupSettingsManager settings;
    settings.Load(makeup());
    const Color white = Color::white;
    // Covers a full entry, one with mistyped values, an index past the end, a type without a list
    // and no type at all. The answer without a usable value is always an empty name, white,
    // metallic 0, emission 0 and alpha 1.
    struct Case {
        MakeupLayerType type;
        int64_t index;
        std::string name;
        std::array<Color, 4> colours;
        float metallic, emission, alpha;
    } cases[] = {
        {MakeupLayerType::Lips, 0, "Rose", {Color(1, 128 / 255.f, 0, 1), Color(0, 1, 0, 1), white, white}, 0.25f, 0.5f,
         0.75f},
        {MakeupLayerType::Lips, 1, "Odd", {white, white, white, white}, 0, 0, 1},  // mistyped values keep defaults
        {MakeupLayerType::Lips, 2, "", {white, white, white, white}, 0, 0, 1},     // past the list
        {MakeupLayerType::Full_Face, 0, "Mask", {white, white, white, Color(0, 0, 1, 1)}, 0, 0, 1},
        {MakeupLayerType::Eyeshadows, 0, "", {white, white, white, white}, 0, 0, 1},  // no list (Eyebrows unread)
        {MakeupLayerType::none, 0, "", {white, white, white, white}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(av::MakeupTypeCaption(c.type) + " " + std::to_string(c.index));
        EXPECT_EQ(settings.GetEntityName(c.type, c.index), c.name);
        const auto colours = settings.GetColors(c.type, c.index);
        for (int k = 0; k < 4; ++k) {
            // The file holds 8-bit colours: 80 is 128 / 255, about 0.502. The tolerance of 0.01 is
            // a little over two such steps.
            EXPECT_NEAR(colours[k].r, c.colours[k].r, 0.01f);
            EXPECT_NEAR(colours[k].g, c.colours[k].g, 0.01f);
            EXPECT_NEAR(colours[k].b, c.colours[k].b, 0.01f);
        }
        EXPECT_FLOAT_EQ(settings.GetMetallic(c.type, c.index), c.metallic);
        EXPECT_FLOAT_EQ(settings.GetEmissive(c.type, c.index), c.emission);
        EXPECT_FLOAT_EQ(settings.GetAlpha(c.type, c.index), c.alpha);
    }

    av::MakeupSettingsManager none;
    // A folder that does not exist is no error; the questions get the same defaults as a missing
    // entry.
    none.Load(root() / "missing");
    EXPECT_EQ(none.GetEntityName(MakeupLayerType::Lips, 0), "");
    EXPECT_FLOAT_EQ(none.GetAlpha(MakeupLayerType::Lips, 0), 1);
}

TEST_F(MakeupTest, OneLayerFollowsTheStampingModel) {
    const Color stamp{0.8f, 0.2f, 0.2f, 1};
    // The stamp covers the left half only, while the glow and metallic images below cover the
    // whole square. This lets the test see what happens to glow and gloss outside the stamp.
    WriteImage(option(MakeupLayerType::Lips, 0) / "lips_base_color.png", Where([](int x, int) { return x < 32; }, stamp));
    WriteImage(option(MakeupLayerType::Lips, 0) / "lips_emissive.png", Uniform({0.6f, 0.6f, 0.6f, 1}));
    WriteImage(option(MakeupLayerType::Lips, 0) / "lips_metallic.png", Uniform({1, 1, 1, 0.5f}));
    av::MakeupRenderer renderer(kSide);
    av::LayerManager stack;
    const Color tint{0.5f, 1, 1, 1};
    stack.layers.push_back(Layer(MakeupLayerType::Lips, 0, {tint, Color::white, Color::white, Color::white}, 0.8f,
                                 0.5f, 0.4f));
    // The current layer separates what is flattened below from what is flattened above; here it is
    // the only layer.
    stack.currentLayer = 0;
    int loaded = 0;
    // The callback reports the images loaded for a layer. One layer must give one call, and the
    // glow and metallic files must not be counted as base colours.
    renderer.PrepareTextures(stack, makeup(), [&](const av::MakeupLayer&, const av::LayerImages& images) {
        ++loaded;
        EXPECT_EQ(images.baseColor.size(), 1u);
    });
    EXPECT_EQ(loaded, 1);
    // Traced through Model for the left half: the colour is 0.5 * 0.8 = 0.4 in red and 0.2 in
    // green and blue, the opacity is 0.8, the glow 0.6 * 0.5 = 0.3 and the gloss 1 * 0.4 * 0.5 =
    // 0.2.
    const Stencil left{stamp, tint, 0.8f, Color{0.6f, 0.6f, 0.6f, 1}, 0.5f, Color{1, 1, 1, 0.5f}, 0.4f};
    Stencil right = left;
    // Without the stamp, colour and opacity fall to zero, but the glow of 0.3 and the gloss of 0.2
    // stay, because their images cover this half too.
    right.stamp = Color::clear;
    ExpectPx(Model({}, left), Read(renderer.result(), 10, 20), "stencil");
    ExpectPx(Model({}, right), Read(renderer.result(), 50, 20), "outside");
    // A single layer uses neither flattened part.
    for (const auto* part : {&renderer.below(), &renderer.above()})
        for (uint8_t b : Bytes(*part)) ASSERT_EQ(b, 0);
}

TEST_F(MakeupTest, RecolouringTheMiddleLayerKeepsTheFlattenedPartsBelowAndAbove) {
    // One layer covers the half with x < 32, one the half with y < 32 and the last covers
    // everything at half strength. The four quadrants therefore show four different combinations
    // of layers.
    WriteImage(option(MakeupLayerType::Blush, 0) / "blush_base_color.png", Where([](int x, int) { return x < 32; }, Color::white));
    WriteImage(option(MakeupLayerType::Lips, 0) / "lips_base_color.png", Where([](int, int y) { return y < 32; }, Color::white));
    WriteImage(option(MakeupLayerType::Eyeliners, 0) / "liner_base_color.png", Uniform({1, 1, 1, 0.5f}));
    av::MakeupRenderer renderer(kSide);
    av::LayerManager stack;
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
    // The bottom layer comes first. With index 1 current, the blush is flattened below and the
    // eyeliner above.
    stack.layers = {Layer(MakeupLayerType::Blush, 0, {red}), Layer(MakeupLayerType::Lips, 0, {green}),
                    Layer(MakeupLayerType::Eyeliners, 0, {blue})};
    stack.currentLayer = 1;
    renderer.PrepareTextures(stack, makeup(), nullptr);

    // Stamps the three layers in stack order, with the middle colour left open so that the same
    // calculation serves before and after the change. At 10,10 an opaque green under the
    // half-covering blue gives 0, 0.5, 0.5; with yellow it becomes 0.5, 0.5, 0.5.
    auto expected = [&](int x, int y, Color middle) {
        Px p = Model({}, {x < 32 ? Color::white : Color::clear, red});
        p = Model(p, {y < 32 ? Color::white : Color::clear, middle});
        return Model(p, {{1, 1, 1, 0.5f}, blue});
    };
    // One point in each quadrant, well away from the edges at 32.
    const int points[][2] = {{10, 10}, {50, 10}, {10, 50}, {50, 50}};
    for (const auto& pt : points)
        ExpectPx(expected(pt[0], pt[1], green), Read(renderer.result(), pt[0], pt[1]),
                 "green at " + std::to_string(pt[0]) + "," + std::to_string(pt[1]));

    // Copies of the bytes, taken before the change; the renderer's own maps are painted again by
    // the update.
    const auto below = Bytes(renderer.below()), above = Bytes(renderer.above()), before = Bytes(renderer.result());
    stack.layers[1].parameters.colors[0] = yellow;
    // Only a colour has changed, so the images are not prepared again. The two flattened parts
    // must stay equal byte for byte.
    renderer.UpdateTextures(stack);
    EXPECT_EQ(Bytes(renderer.below()), below);
    EXPECT_EQ(Bytes(renderer.above()), above);
    // Guards against an update that does nothing, which would pass the two checks above.
    EXPECT_NE(Bytes(renderer.result()), before);
    for (const auto& pt : points)
        ExpectPx(expected(pt[0], pt[1], yellow), Read(renderer.result(), pt[0], pt[1]),
                 "yellow at " + std::to_string(pt[0]) + "," + std::to_string(pt[1]));
}

TEST_F(MakeupTest, PreviewsTakeTheLastFourImagesWithTheirColoursInListingOrder) {
    WriteSettings(R"({"Lipstick": [{"color1": "FF0000", "color2": "00 FF 00", "color3": "0000FF", "color4": "FFFF00"},
                                   {"color1": "FF0000", "color2": "00FF00"}]})");
    // Stripe k is x in [12k + 2, 12k + 10].
    auto stripe = [](int k) { return Where([k](int x, int) { return x >= 12 * k + 1 && x <= 12 * k + 11; }, Color::white); };
    // Five images for four colours. The names sort alphabetically, so a is the one left out, and b
    // to e take colours 1 to 4.
    const char* names[] = {"a_base_color.png", "b_base_color.png", "c_base_color.png", "d_base_color.png",
                           "e_base_color.png"};
    for (int k = 0; k < 5; ++k) WriteImage(option(MakeupLayerType::Lips, 0) / names[k], stripe(k));
    // Option 1: the first-listed image does not decode; the other keeps its colour number.
    fs::create_directories(option(MakeupLayerType::Lips, 1));
    // The broken file still counts when the colours are handed out: b is second in the list and
    // keeps color2, green, instead of moving up to red.
    ASSERT_TRUE(engine::files::WriteFileAtomic(option(MakeupLayerType::Lips, 1) / "a_base_color.png", "not a png"));
    WriteImage(option(MakeupLayerType::Lips, 1) / "b_base_color.png", stripe(1));
    // Option 2 is past the settings list: white.
    WriteImage(option(MakeupLayerType::Lips, 2) / "Lips_Base_Color.png", stripe(2));

    auto& host = engine::GameObject::Create("Makeup");
    auto& makeupController = host.AddComponent<av::MakeupController>();
    // Set before the first preview is asked for, so that the stripes can be read at the positions
    // where they were written.
    makeupController.makeupTextureSize = kSide;
    const Color none = Color::clear, red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
    // Expected colour by stripe. In option 0 stripe 0 is empty because its image was dropped.
    // Option 1 has only stripe 1. Option 2 also shows that the file name is matched without regard
    // to case.
    struct Case {
        int option;
        std::array<Color, 5> stripes;  // clear: nothing stamped
    } cases[] = {
        {0, {none, red, green, blue, yellow}},
        {1, {none, green, none, none, none}},
        {2, {none, none, Color::white, none, none}},
    };
    for (const Case& c : cases) {
        const av::MakeupTextureSet& preview = makeupController.GetPreview(MakeupLayerType::Lips, c.option);
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE("option " + std::to_string(c.option) + " stripe " + std::to_string(k));
            // The middle of stripe k, for example x = 30 for stripe 2, which runs from 25 to 35.
            const Px got = Read(preview, 12 * k + 6, 30);
            EXPECT_NEAR(got.opacity, c.stripes[k].a, kTolerance);
            // An unstamped stripe has no defined colour, so only its opacity is compared.
            if (c.stripes[k].a > 0) {
                EXPECT_NEAR(got.rgb.r, c.stripes[k].r, kTolerance);
                EXPECT_NEAR(got.rgb.g, c.stripes[k].g, kTolerance);
                EXPECT_NEAR(got.rgb.b, c.stripes[k].b, kTolerance);
            }
        }
    }
}

TEST_F(MakeupTest, TheColourPanelOffersSlidersByTheOptionsImages) {
    // One tiny texture stands for every image, since only the number of images decides what the
    // panel offers.
    auto& t = engine::AssetStore::Create<engine::Texture2D>(1, 1);
    auto images = [&](int base, int metallic, int emissive) {
        av::LayerImages i;
        i.baseColor.assign(base, &t);
        i.metallic.assign(metallic, &t);
        i.emissive.assign(emissive, &t);
        return i;
    };
    // In these cases a slider is offered when its images are at least as many as the base colours:
    // 0 metallic images for 2 colours give no gloss, while 2 for 2 do. With no images at all 0 is
    // enough for 0, so both sliders appear, and the samplers do not fall below one.
    struct Case {
        int base, metallic, emissive;
        int samplers;
        bool gloss, glow;
    } cases[] = {
        {2, 0, 1, 2, false, false},  // one glow image for two colours: no "Glow"
        {2, 2, 2, 2, true, true},
        {4, 4, 0, 4, true, false},
        {0, 0, 0, 1, true, true},  // an option without images: one sampler
    };
    for (const Case& c : cases) {
        const av::MakeupPanelSliders offer = av::SlidersFor(images(c.base, c.metallic, c.emissive));
        EXPECT_EQ(offer.samplers, c.samplers) << c.base;
        EXPECT_EQ(offer.gloss, c.gloss) << c.base;
        EXPECT_EQ(offer.glow, c.glow) << c.base;
    }
}

TEST_F(MakeupTest, TheSwitcherStepsEveryHeadThroughItsTextures) {
    std::vector<engine::Texture*> textures;
    for (int i = 0; i < 3; ++i) textures.push_back(&engine::AssetStore::Create<engine::Texture2D>(1, 1));
    auto& changerGo = engine::GameObject::Create("Switch");
    // The switch is made and enabled before the heads, so a click has to reach heads that did not
    // exist when it was bound.
    auto& changer = changerGo.AddComponent<av::MakeupChanger>();
    changer.button = &changerGo.AddComponent<engine::Button>();
    changerGo.SetActive(false);  // bound while enabled
    changerGo.SetActive(true);
    std::vector<av::MakeupHeadController*> heads;
    // The starting points differ: one head is at its first texture, the other at its last, so a
    // single click shows both a plain step and the wrap to the start.
    for (int start : {0, 2}) {
        auto& go = engine::GameObject::Create("Head");
        auto& smr = go.AddComponent<engine::SkinnedMeshRenderer>();
        smr.SetSharedMaterial(&engine::AssetStore::Create<engine::Material>("Standard"));
        auto& head = go.AddComponent<av::MakeupHeadController>();
        head.smr = &smr;
        head.textures.assign(textures.begin(), textures.end());
        head.currentTexture = start;
        heads.push_back(&head);
    }
    // The starting texture is put on the material when a head starts, which needs a frame.
    Frames(1);
    auto shown = [&](int h) { return heads[h]->smr->material()->GetTexture("colorSampler"); };
    EXPECT_EQ(shown(0), textures[0]);
    EXPECT_EQ(shown(1), textures[2]);
    changer.button->onClick.Raise();
    EXPECT_EQ(shown(0), textures[1]);
    EXPECT_EQ(shown(1), textures[0]) << "past the end it starts again";
}

// The editor with a cell template, a notice and a bare colour panel.
class MakeupEditorTest : public MakeupTest {
protected:
    void SetUp() override {
        // Enough options to go past the limits: two for lips, where one layer is allowed, and
        // three for eyeliners, where two are. Option n paints the column from x = 8n to 8n + 7, by
        // integer division, so options of a type never overlap.
        for (auto [type, count] : {std::pair{MakeupLayerType::Lips, 2}, {MakeupLayerType::Eyeliners, 3},
                                   {MakeupLayerType::Blush, 1}})
            for (int n = 0; n < count; ++n)
                WriteImage(option(type, n) / "o_base_color.png", Where([n](int x, int) { return x / 8 == n; }, Color::white));
        auto& templates = engine::GameObject::Create("Templates");
        // Keeps the template cell hidden; the editor shows copies of it.
        templates.SetActive(false);
        auto& cellGo = engine::GameObject::Create("Cell", &templates.transform());
        auto& cell = cellGo.AddComponent<av::PresetListItem>();
        cell.outline = &engine::GameObject::Create("Outline", &cellGo.transform());
        auto& notice = engine::GameObject::Create("Notice");
        notice.SetActive(false);
        auto& host = engine::GameObject::Create("Makeup");
        auto& panel = engine::GameObject::Create("MakeupPanel");
        panel.SetActive(false);
        picker = &engine::GameObject::Create("Picker").AddComponent<Velmorant::UI::ColorPickerController>();
        editor = &host.AddComponent<av::MakeupController>();
        // A quarter of the image side, so one map texel stands for four image texels and an
        // option's column is two texels wide.
        editor->makeupTextureSize = 16;
        editor->cellTemplate = &cell;
        editor->container = &engine::GameObject::Create("Cells").transform();
        editor->panel = &panel;
        editor->colorPicker = picker;
        editor->multiTapNotification = &notice.AddComponent<ErrorMessageController>();
    }

    // The stack from bottom to top as "type:option", so 3:1 is option 1 of type 3.
    std::vector<std::string> Stack() const {
        std::vector<std::string> names;
        for (const auto& l : editor->lManager.layers)
            names.push_back(std::to_string(static_cast<int>(l.lType)) + ":" + std::to_string(l.entityId));
        return names;
    }
    std::vector<int64_t> Outlined() const {
        std::vector<int64_t> ids;
        // Skips cells that are already destroyed or have no outline, since the list may be read
        // after a rebuild.
        for (const auto& item : editor->items)
            if (item && item->outline && item->outline->activeSelf()) ids.push_back(item->GetID());
        return ids;
    }

    av::MakeupController* editor = nullptr;
    Velmorant::UI::ColorPickerController* picker = nullptr;
};

TEST_F(MakeupEditorTest, LayerRulesFollowEachTypesLimit) {
    editor->ShowPanel(true);
    // One cell for each type from 1 to 8; `none` gets no cell.
    ASSERT_EQ(editor->items.size(), 8u);
    EXPECT_EQ(editor->items.front()->gameObject().name(), "Type-1");
    EXPECT_EQ(editor->items[6]->GetName(), "Full Face");
    EXPECT_EQ(editor->items.back()->GetID(), 8);

    // The steps build on one another, so their order matters: each row gives the state after all
    // choices up to it. `outlined` names only options of the type chosen in that step, since the
    // grid shows one type at a time.
    struct Step {
        MakeupLayerType type;
        int64_t option;
        std::vector<std::string> stack;
        int current;
        std::vector<int64_t> outlined;
        bool notice;
    } steps[] = {
        {MakeupLayerType::Lips, 0, {"1:0"}, 0, {0}, false},
        {MakeupLayerType::Lips, 1, {"1:1"}, 0, {1}, false},  // limit 1 replaces in place
        {MakeupLayerType::Eyeliners, 0, {"1:1", "3:0"}, 1, {0}, false},
        {MakeupLayerType::Eyeliners, 1, {"1:1", "3:0", "3:1"}, 2, {0, 1}, false},
        {MakeupLayerType::Eyeliners, 2, {"1:1", "3:0", "3:1"}, 2, {0, 1}, true},  // full: the notice only
        {MakeupLayerType::Blush, 0, {"1:1", "3:0", "3:1", "2:0"}, 3, {0}, false},
        {MakeupLayerType::Eyeliners, 0, {"1:1", "3:1", "2:0"}, 2, {1}, false},  // re-choice removes; top current
        {MakeupLayerType::Lips, 1, {"3:1", "2:0"}, 1, {}, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(av::MakeupTypeCaption(s.type) + " " + std::to_string(s.option));
        // Hidden again before each step, so a notice left from an earlier step cannot count for
        // this one.
        editor->multiTapNotification->gameObject().SetActive(false);
        editor->TypeSelected(static_cast<int>(s.type));
        // Choosing a type has to replace the cells at once, not add to those of the type before.
        ASSERT_EQ(editor->items.size(), static_cast<size_t>(editor->OptionCount(s.type)));
        editor->OptionSelected(s.option);
        // Lets the frames pass that cell changes and painting need before the state is read.
        Frames(2);
        EXPECT_EQ(Stack(), s.stack);
        EXPECT_EQ(editor->lManager.currentLayer, s.current);
        EXPECT_EQ(Outlined(), s.outlined);
        EXPECT_EQ(editor->multiTapNotification->gameObject().activeSelf(), s.notice);
    }
    EXPECT_EQ(editor->OptionCount(MakeupLayerType::Glitter), 0);  // no folder: no options
    editor->TypeSelected(static_cast<int>(MakeupLayerType::Glitter));
    EXPECT_TRUE(editor->items.empty());

    // An empty stack has no current layer, which is written as -1 and not 0.
    editor->ResetDefaults();
    EXPECT_TRUE(editor->lManager.layers.empty());
    EXPECT_EQ(editor->lManager.currentLayer, -1);
}

TEST_F(MakeupEditorTest, ColourEventsReachTheLayerOnlyWhileThePanelShows) {
    editor->panel->SetActive(true);
    editor->ShowPanel(true);
    editor->ShowPanel(true);  // a second showing subscribes no further
    editor->TypeSelected(static_cast<int>(MakeupLayerType::Lips));
    editor->OptionSelected(0);
    Frames(2);
    const Color pink{1, 0.5f, 0.5f, 1}, teal{0, 0.5f, 0.5f, 1};
    // Raised directly on the picker, which stands for a user dragging a colour; the second
    // argument is the index of the layer colour it changes.
    picker->OnColorPickedPreview(pink, 0);
    EXPECT_EQ(editor->lManager.layers[0].parameters.colors[0], pink);
    editor->panel->SetActive(false);
    editor->ShowPanel(false);
    // Both kinds of event are tried after closing. Teal differs from pink, so a listener left
    // over, for example from the second showing, would show in the layer's colour.
    picker->OnColorPickedPreview(teal, 0);
    picker->OnColorPicked({std::optional<Color>(teal)});
    EXPECT_EQ(editor->lManager.layers[0].parameters.colors[0], pink);
}

// The previews pack (with the settings) is unpacked after the builder's scene is made.
TEST_F(MakeupEditorTest, SettingsUnpackedAfterTheSceneWasMadeColourTheLayer) {
    // Written after the fixture has added the controller, so the settings cannot have been read at
    // that point and must be loaded by the time the panel shows.
    WriteSettings(R"({"Lipstick": [{"name": "Ruby", "color1": "E0 10 10"}]})");
    editor->ShowPanel(true);
    editor->TypeSelected(static_cast<int>(MakeupLayerType::Lips));
    EXPECT_EQ(editor->items.front()->GetName(), "Ruby");
    editor->OptionSelected(0);
    Frames(2);
    // The file has the same colour written with spaces; both forms must parse alike, as the
    // comparison with the layer is exact.
    const Color ruby = av::MakeupSettingsManager::ParseColor("E01010");
    ASSERT_EQ(editor->lManager.layers.size(), 1u);
    EXPECT_EQ(editor->lManager.layers[0].parameters.colors[0], ruby);
    // Texel 1 of the 16 wide map covers image texels 4 to 7, the inner half of option 0's column.
    const Color painted = editor->renderer().result()[av::kMakeupColour]->GetPixel(1, 1);  // option 0 covers x < 8 of 64
    EXPECT_NEAR(painted.r, ruby.r, kTolerance);
    EXPECT_NEAR(painted.g, ruby.g, kTolerance);
    EXPECT_NEAR(painted.b, ruby.b, kTolerance);
}

// What a save writes: the baked diffuse holds the lipstick over its texels and the face elsewhere;
// the baked glow is black without a glow option.
TEST_F(MakeupEditorTest, TheSavedFaceBakesCarryTheLipstickAndNoGlow) {
    WriteSettings(R"({"Lipstick": [{"name": "Ruby", "color1": "E01010"}]})");
    editor->ShowPanel(true);
    editor->TypeSelected(static_cast<int>(MakeupLayerType::Lips));
    editor->OptionSelected(0);
    Frames(2);
    // The shaders have to be registered before a material is made with one of them by name.
    av::RegisterFaceBuilderShaders();
    auto& skin = engine::AssetStore::Create<engine::Texture2D>(4, 4);
    // A uniform green face, so its colour is the same wherever the bake is read and clearly unlike
    // the lipstick.
    skin.SetPixels(std::vector<Color>(16, Color{0.1f, 0.8f, 0.2f, 1}));
    auto& face = engine::AssetStore::Create<engine::Material>(av::kFaceBuilderShader);
    face.SetTexture("_Diffuse", &skin);
    // The face refers to the editor's own maps, so the editor must not paint or release them
    // before both bakes are done.
    const av::MakeupTextureSet& maps = editor->renderer().result();
    av::ChangeFaceMakeupTextures(face, maps[av::kMakeupColour].get(), maps[av::kMakeupOpacity].get(),
                                 maps[av::kMakeupGlow].get(), maps[av::kMakeupGloss].get());
    engine::Texture2D& diffuse = av::BakeFaceTexture(av::FaceBake::Diffuse, face);
    engine::Texture2D& glow = av::BakeFaceTexture(av::FaceBake::Emissive, face);
    const int side = av::kFaceBakeSide;
    // The lipstick covers the first eighth of the width. 1/32 lies well inside it and 3/4 far
    // outside, whatever the side of the bake.
    const Color lips = diffuse.GetPixel(side / 32, side / 2), cheek = diffuse.GetPixel(side * 3 / 4, side / 2);
    // Ruby is E0 = 224 / 255, about 0.88, in red and 10 = 16 / 255, about 0.06, in green, while
    // the face has 0.1 and 0.8. The two limits therefore tell lipstick from skin.
    EXPECT_GT(lips.r, 0.8f);
    EXPECT_LT(lips.g, 0.15f);
    EXPECT_NEAR(cheek.g, 0.8f, kTolerance) << "the face's own colour outside the lipstick";
    // Compared exactly: no glow image was written for the option, so nothing may be added, whether
    // under the lipstick or beside it.
    for (int x : {side / 32, side / 2, side - 1}) EXPECT_EQ(glow.GetPixel(x, side / 2), Color::black);
}

}  // namespace
