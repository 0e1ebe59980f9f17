// The head builder's looks end to end, signed in on an earlier run: makeup kinds and options shown
// as pictures of the user's head, two lipsticks (the second in place of the first), eyeliners up
// to their limit, a swatch and the gloss slider; the hair row with its generated pictures, a style
// recoloured and the service's style found and opened; the Cyborg's headset; saved and uploaded,
// the archive's bakes read back, then composed on the pack's body; the builder reopened bare.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/e2e/avatar_pack_support.h"
#include "app/e2e/e2e_support.h"
#include "app/e2e/head_builder_hair_support.h"
#include "app/e2e/picture_checks.h"
#include "avatars/formats/head_streams.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/asset.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "support/avatar_hair_samples.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
namespace hair = testing_support::avatar_hair;

// A white stencil where paint(u, v) holds (u, v in 0..1 from the bottom left), clear elsewhere.
std::string Stencil(const std::function<bool(float, float)>& paint) {
    constexpr int kSide = 16;
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            texture.SetPixel(x, y, paint((x + 0.5f) / kSide, (y + 0.5f) / kSide) ? engine::Color::white : engine::Color::clear);
    texture.Apply();
    const auto bytes = engine::EncodeToPNG(texture);
    engine::Object::DestroyImmediate(&texture);
    return std::string(bytes.begin(), bytes.end());
}

// Lipsticks paint the left half of the face's texture, eyeliners its top right quarter.
bool LipsTexel(float u, float) { return u < 0.5f; }
bool LinerTexel(float u, float v) { return u >= 0.5f && v >= 0.5f; }

// Colours as lit on the head: the lipsticks' one strong channel (not the pink mouth, the brown
// eyes or the purple swatch), the blond hair sample.
bool Ink(const uint8_t* p) { return p[2] > 90 && p[2] > 3 * std::max(p[0], p[1]); }
bool Ruby(const uint8_t* p) { return p[0] > 90 && p[0] > 3 * std::max(p[1], p[2]); }
bool Blond(const uint8_t* p) { return p[0] > 110 && p[1] > 80 && p[0] > p[2] + 40 && p[1] > p[2] + 20 && p[0] >= p[1]; }

size_t Count(const engine::DecodedImage& picture, bool (*pick)(const uint8_t*)) {
    return e2e::SpotOf(picture, [pick](int, int, const uint8_t* p) { return pick(p); }).count;
}

// The texel at (u, v) from the bottom left of a decoded picture (rows bottom first).
const uint8_t* Texel(const engine::DecodedImage& image, float u, float v) {
    const size_t channels = image.pixels.size() / (static_cast<size_t>(image.width) * image.height);
    const auto x = static_cast<size_t>(u * image.width), y = static_cast<size_t>(v * image.height);
    return &image.pixels[(y * image.width + x) * channels];
}

// What the gloss changed in a shot: pixels brighter or darker by more than 12 (summed over red,
// green and blue), and how many of the brighter ones turned white.
struct Shine {
    size_t brighter = 0, darker = 0, white = 0;
};
Shine Compare(const engine::DecodedImage& before, const engine::DecodedImage& after) {
    Shine shine;
    EXPECT_EQ(before.pixels.size(), after.pixels.size());
    if (after.pixels.empty() || before.pixels.size() != after.pixels.size()) return shine;
    const size_t channels = after.pixels.size() / (static_cast<size_t>(after.width) * after.height);
    for (size_t i = 0; i < after.pixels.size(); i += channels) {
        const uint8_t *p = &after.pixels[i], *q = &before.pixels[i];
        const int lift = p[0] + p[1] + p[2] - q[0] - q[1] - q[2];
        shine.brighter += lift > 12;
        shine.darker += lift < -12;
        shine.white += lift > 12 && std::min({p[0], p[1], p[2]}) > 250;
    }
    return shine;
}

class HeadBuilderWholeRoadTest : public e2e::ScreenRoadTest {};

TEST_P(HeadBuilderWholeRoadTest, MakeupHairAndHeadsetFromTheBuilderToTheComposedAvatar) {
    e2e::HairRoad road(testing_support::MakeTempFolder("head-builder-whole"));
    const std::string lips = Stencil(LipsTexel), liner = Stencil(LinerTexel);
    e2e::Files makeup = {{"Makeup/MakeupSettings.json",
                          R"({"Lipstick": [{"name": "Ruby", "color1": "E0 10 10"}, {"name": "Ink", "color1": "10 10 E0"}],
                              "Eyeliners": [{"name": "Thin"}, {"name": "Wing"}, {"name": "Bold"}]})"}};
    for (const char* n : {"0", "1"}) makeup.push_back({"Makeup/Lips/" + std::string(n) + "/lips_base_color.png", lips});
    for (const char* n : {"0", "1", "2"}) {
        makeup.push_back({"Makeup/Eyeliners/" + std::string(n) + "/liner_base_color.png", liner});
        makeup.push_back({"Makeup/Eyeliners/" + std::string(n) + "/liner_metallic.png", liner});
    }
    ASSERT_TRUE(road.Start({{"previewTextures.zip", makeup},
                            {"Cyborg.zip", {{"Cyborg/Face_BaseColor.png", e2e::Png({0.6f, 0.6f, 0.7f, 1})}}}}, screen()));
    const std::string searched = std::to_string(hair::kSearchedHair);
    const fs::path &run = road.run, &device = road.device, &persistent = road.persistent;
    const e2e::HeadBuilderSteps& steps = road.steps;
    const std::string &shots = road.shots, &canvas = steps.canvas, &row = steps.row, &head = steps.head;
    const std::string cells = canvas + "FaceBuilderPanel/MakeupPanel/MakeupCells/";
    const std::string colours = canvas + "ColorPanel/";
    const std::string shoot = "wait-frames 2\nscreenshot HeadBuilderCamera " + shots;
    const std::string shootUi = "wait-frames 2\nscreenshot-ui HeadBuilderCamera " + shots;
    // The hair cells' pictures are made as each style loads.
    std::string hairPictures;
    for (const std::string cell : {"NoHair", "Hair-7101", "Hair-7102"})
        hairPictures += "wait-for " + row + cell + " 60\nwait-gone " + row + cell + "/Loader 120\n";
    const std::string build =
        "wait-idle 60\n" + steps.PickPreset() +
        // Makeup: the kinds, then the lipsticks (previews are made frame by frame).
        "tap " + canvas + "Tabs/Tab-4\nwait-for " + cells + "Type-8 10\nwait-frames 60\n" + shootUi + "1-types.png\n"
        "tap " + cells + "Type-1\nwait-for " + cells + "Option-1 10\nwait-frames 60\n" + shootUi + "2-lipsticks.png\n"
        "tap " + cells + "Option-0\nwait-for " + cells + "Option-0/Outline 10\n" + shoot + "3-ruby.png\n"
        "tap " + cells + "Option-1\nwait-for " + cells + "Option-1/Outline 10\nwait-gone " + cells + "Option-0/Outline 10\n" +
        shoot + "4-ink.png\n" + shootUi + "4-ink-ui.png\n"
        // Eyeliners to their limit of two; a swatch and the gloss for the current one.
        "tap " + canvas + "Tabs/Tab-4\nwait-for " + cells + "Type-3 10\ntap " + cells + "Type-3\nwait-for " + cells + "Option-2 10\n"
        "tap " + cells + "Option-0\nwait-frames 2\ntap " + cells + "Option-1\nwait-frames 2\n"
        "tap " + cells + "Option-2\nwait-for " + canvas + "MakeupNotice 10\n" + shootUi + "5-notice.png\n"
        "tap " + canvas + "FaceBuilderPanel/MakeupPanel/Colours\nwait-for " + colours + "Sample-4 10\n"
        "tap " + colours + "Sample-4\nwait-frames 2\n" + shoot + "6-swatch.png\n" +
        "drag " + canvas + "ColorPicker/MaterialSlidersPanel/MaterialSliders/Gloss 400 0\n" + shoot + "7-gloss.png\n" +
        shootUi + "7-gloss-ui.png\n"
        // Hair: the row's pictures, a style and the blond sample.
        "tap " + canvas + "Tabs/Tab-3\n" + hairPictures + shootUi + "8-hair-row.png\n"
        "tap " + row + "Hair-7101\nwait-for " + head + "hair 60\nwait-for " + row + "Hair-7101/Outline 10\n"
        "tap " + canvas + "FaceBuilderPanel/HairPanel/HairColour\nwait-for " + colours + "Sample-3 10\n"
        "tap " + colours + "Sample-3\n" + hairPictures + shootUi + "9-blond-row.png\n"
        "tap " + canvas + "FaceBuilderPanel/HairPanel/HairColour\nwait-gone " + colours + " 10\n" +
        // The service's style through the library's search, second in the row and on the head.
        steps.SearchAndOpenHair() + "wait-gone " + row + "Hair-" + searched + "/Loader 120\n" + shootUi + "10-searched.png\n" +
        // The Cyborg past 0.3 wears its headset; saved with a title and uploaded.
        steps.CyborgHeadset(shots + "11-cyborg.png") + steps.SaveTitled("Looks") + "quit\n";
    int code = e2e::RunScenario(device, road.routes.BaseUrl(), build, screen(), nullptr, road.storage);
    std::string log = e2e::Read(device / "ostrel.log");
    const fs::path kept = fs::current_path() / "head-builder-shots" / ("whole-" + screen().Arg());
    e2e::KeepPictures(kept, {run / "shots"});
    ASSERT_EQ(code, 0) << log;

    // Makeup kinds and options are pictures of the head: Lips' first is Ruby; the options differ.
    const auto typesShot = e2e::LoadPicture(shots + "1-types.png"), options = e2e::LoadPicture(shots + "2-lipsticks.png");
    EXPECT_GT(Count(typesShot, Ruby), 100u) << "the Lips cell shows its first lipstick";
    EXPECT_GT(Count(options, Ruby), 100u);
    EXPECT_GT(Count(options, Ink), 100u) << "each option its own picture";
    // The head wears Ruby, then Ink in its place.
    const auto ruby = e2e::LoadPicture(shots + "3-ruby.png"), ink = e2e::LoadPicture(shots + "4-ink.png");
    EXPECT_GT(Count(ruby, Ruby), 200u);
    EXPECT_GT(Count(ink, Ink), 200u);
    EXPECT_LT(Count(ink, Ruby), 20u) << "the second lipstick replaced the first";
    const auto swatch = e2e::LoadPicture(shots + "6-swatch.png"), glossy = e2e::LoadPicture(shots + "7-gloss.png");
    EXPECT_GT(Count(glossy, Ink), 200u) << "the lipstick kept";
    // The eyeliner's gloss shines on the head: brighter there, darker nowhere, not a white blot.
    const Shine shine = Compare(swatch, glossy);
    EXPECT_GT(shine.brighter, 20u) << "the gloss shows on the head";
    EXPECT_EQ(shine.darker, 0u);
    EXPECT_LT(shine.white * 4, shine.brighter);

    // The hair row's pictures: the styles differ, the blond sample redraws them.
    const auto hairRow = e2e::LoadPicture(shots + "8-hair-row.png"), blondRow = e2e::LoadPicture(shots + "9-blond-row.png");
    EXPECT_GT(Count(blondRow, Blond), Count(hairRow, Blond) + 200) << "the cells redrawn in the picked colour";

    // The archive: the hairstyle, the lipstick over its texels, no glow, the eyeliner's gloss.
    std::error_code ec;
    const fs::path archive = e2e::UploadedArchive(device);
    ASSERT_FALSE(archive.empty());
    std::vector<std::string> names;
    for (const auto& entry : engine::ZipArchive::ListEntries(archive).entries) names.push_back(entry.name);
    EXPECT_THAT(names, ::testing::Contains("Hair/object/hair.glb"));
    ASSERT_TRUE(engine::ZipArchive::Extract(archive, run / "archive"));
    const auto diffuse = e2e::LoadPicture(run / "archive" / "object" / "diffuse.png");
    const auto emissive = e2e::LoadPicture(run / "archive" / "object" / "emissive.png");
    const auto metallic = e2e::LoadPicture(run / "archive" / "object" / "metallic.png");
    ASSERT_GT(diffuse.width, 0);
    for (float v : {0.1f, 0.5f, 0.9f}) {
        const uint8_t* p = Texel(diffuse, 0.25f, v);
        EXPECT_TRUE(p[2] > 180 && p[0] < 60 && p[1] < 60) << "Ink over the lips' texels at " << v << ": " << int(p[0])
                                                          << " " << int(p[1]) << " " << int(p[2]);
    }
    const uint8_t* face = Texel(diffuse, 0.75f, 0.25f);
    EXPECT_FALSE(face[2] > 180 && face[0] < 60) << "the face's own colour outside the makeup";
    for (auto [u, v] : {std::pair{0.25f, 0.5f}, std::pair{0.75f, 0.75f}, std::pair{0.75f, 0.25f}})
        EXPECT_LT(Texel(emissive, u, v)[0] + Texel(emissive, u, v)[1] + Texel(emissive, u, v)[2], 6) << u << " " << v;
    EXPECT_GT(Texel(metallic, 0.75f, 0.75f)[0], Texel(metallic, 0.75f, 0.25f)[0] + 40) << "the eyeliner's gloss";

    const auto avatars = road.routes.avatars();
    ASSERT_FALSE(avatars.empty());
    const std::string id = std::to_string(avatars.back().id);
    const auto config = Velmorant::Avatars::AvatarHeadConfig::LoadConfig(persistent / "Avatars" / "Heads" / id / "object" / "head.vlhcfg");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->hairID, hair::kSearchedHair);
    EXPECT_EQ(config->accesoriesID, 4) << "the Cyborg";
    EXPECT_EQ(config->hairColor, "D8B26E");
    EXPECT_THAT(e2e::Read(persistent / "prefs.json"), HasSubstr("{\\\"ids\\\":[" + searched + ",7101,7102]}"));
    e2e::ExpectHairRequests(road.service);

    // Composed on the pack's body: makeup, hair in its colour, the headset. The builder reopens
    // with no makeup and no hair.
    const std::string wear = steps.ComposeOnBody(id, shots + "12-composed.png") + steps.PickPreset() +
                             "tap " + canvas + "Tabs/Tab-3\nwait-for " + row + "NoHair/Outline 60\nwait-gone " + head +
                             "hair 10\n" + shoot + "13-reopened.png\nquit\n";
    code = e2e::RunScenario(device, road.routes.BaseUrl(), wear, screen(), nullptr, road.storage);
    log = e2e::Read(device / "ostrel.log");
    fs::copy(run / "shots", kept, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    ASSERT_EQ(code, 0) << log;
    const auto avatar = e2e::LoadPicture(shots + "12-composed.png");
    const e2e::PixelSpot hairSpot = e2e::SpotOf(avatar, [](int, int, const uint8_t* p) { return Blond(p); });
    EXPECT_GT(hairSpot.count, 50u) << "the composed hair in its colour";
    // The face under the hair (the body's hands are blue too).
    const int faceBottom = hairSpot.bottom + 2 * (hairSpot.bottom - hairSpot.top + 1);
    const auto lipstick = e2e::SpotOf(avatar, [&](int x, int y, const uint8_t* p) {
        return x >= hairSpot.left && x <= hairSpot.right && y >= hairSpot.top && y <= faceBottom && Ink(p);
    });
    EXPECT_GT(lipstick.count, 10u) << "the composed head wears the lipstick";
    EXPECT_LT(Count(e2e::LoadPicture(shots + "13-reopened.png"), Ink), 20u) << "reopened without makeup";
    road.service.Stop();
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeadBuilderWholeRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens), e2e::ScreenName);
}  // namespace
