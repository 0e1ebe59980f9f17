// The head builder's makeup from the side panel: the previews pack brings the makeup options and
// their settings; a lipstick paints the head in its colour and a second one replaces it; a third
// eyeliner brings the notice; the colour panel opens with its swatches and sliders.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/e2e/avatar_pack_support.h"
#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "devservice/dev_service.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/asset.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

using e2e::Png;

// The lipsticks' own colours as lit: one strong channel (the pink mouth mesh is neither).
bool Red(const uint8_t* p) { return p[0] > 120 && p[1] < 60 && p[2] < 60; }
// Red and Blue can't both hold for one pixel: Red wants the third channel under 60, Blue wants it
// over 120. The settings' E0 10 10 is 224, 16, 16, so it still counts as Red when shading takes it
// down to about 121.
bool Blue(const uint8_t* p) { return p[2] > 120 && p[0] < 60 && p[1] < 60; }

class HeadBuilderLooksRoadTest : public e2e::ScreenRoadTest {};

// One scenario run does all the tapping; the checks afterwards read only its exit code, its log
// and the two lipstick shots.
TEST_P(HeadBuilderLooksRoadTest, PaintsLipstickAndLimitsEyeliners) {
    const fs::path run = testing_support::MakeTempFolder("head-builder-looks");
    // Opaque white everywhere, so any red or blue on the head comes from color1 in the settings
    // and not from the picture. With no lip outline in it, the paint also reaches the forehead,
    // where the pixels are counted.
    const std::string stencil = Png({1, 1, 1, 1});
    // The order in the settings matches the numbered folders: Ruby goes with Lips/0 and is tapped
    // as Option-0, Ink with Lips/1 as Option-1. Three eyeliners are the fewest that let the script
    // pick a third.
    const auto service = e2e::StartPackService(run / "packs",
                                               {{"Makeup/MakeupSettings.json",
                                                 R"({"Lipstick": [{"name": "Ruby", "color1": "E0 10 10"}, {"name": "Ink", "color1": "10 10 E0"}],
                                                     "Eyeliners": [{"name": "Thin"}, {"name": "Wing"}, {"name": "Bold"}]})"},
                                                {"Makeup/Lips/0/lips_base_color.png", stencil},
                                                {"Makeup/Lips/1/lips_base_color.png", stencil},
                                                {"Makeup/Eyeliners/0/liner_base_color.png", stencil},
                                                {"Makeup/Eyeliners/1/liner_base_color.png", stencil},
                                                {"Makeup/Eyeliners/2/liner_base_color.png", stencil}});
    ASSERT_TRUE(service);

    const std::string shots = (run / "shots").string() + "/";
    const std::string canvas = "HeadBuilderCanvas/";
    const std::string types = canvas + "TypePanel/Types/";
    const std::string panel = canvas + "FaceBuilderPanel/";
    const std::string cells = panel + "MakeupPanel/MakeupCells/";
    // Nothing is undone between the two lipstick shots, so the second shows what Option-1 does to
    // a head already painted by Option-0. Tapping Tab-4 again leads from the lipstick options back
    // to the types, where Type-3 holds the eyeliners. Those are tapped one after another without
    // clearing, and the third must bring MakeupNotice.
    const std::string script =
        "wait-seconds 1\nside-panel avatars\nwait-frames 2\n"
        "tap ComplexRecordingPanel/SidePanel/CreateHead\n"
        "wait-for " + types + "Gender-1 60\nwait-frames 2\n"
        "tap " + types + "Gender-1\nwait-frames 2\n"
        "tap " + types + "Preset-1\nwait-for " + panel + "PartsPanel 60\nwait-gone " + canvas +
        "LoadingPanel 60\nwait-frames 2\n"
        "tap " + canvas + "Tabs/Tab-4\nwait-for " + cells + "Type-8 10\nwait-frames 2\n"
        "check-interface head-builder-makeup-types\n"
        "tap " + cells + "Type-1\nwait-for " + cells + "Option-1 10\nwait-frames 2\n"
        "check-interface head-builder-makeup-options\nwait-frames 40\n"
        "screenshot-ui HeadBuilderCamera " + shots + "options.png\n"
        "tap " + cells + "Option-0\nwait-frames 3\n"
        "screenshot HeadBuilderCamera " + shots + "0-lipstick.png\n"
        "tap " + cells + "Option-1\nwait-frames 3\n"
        "screenshot HeadBuilderCamera " + shots + "1-lipstick.png\n"
        "tap " + canvas + "Tabs/Tab-4\nwait-for " + cells + "Type-3 10\n"
        "tap " + cells + "Type-3\nwait-for " + cells + "Option-2 10\n"
        "tap " + cells + "Option-0\nwait-frames 2\ntap " + cells + "Option-1\nwait-frames 2\n"
        "tap " + cells + "Option-2\nwait-for " + canvas + "MakeupNotice 10\nwait-frames 2\n"
        "check-interface head-builder-makeup-notice\n"
        "tap " + panel + "MakeupPanel/Colours\nwait-for " + canvas + "ColorPanel/Sample-0 10\nwait-frames 2\n"
        "check-interface head-builder-makeup-colours\n"
        "screenshot-ui HeadBuilderCamera " + shots + "2-colours.png\nquit\n";
    const int code = e2e::RunScenario(run, service->baseUrl(), script, screen(), nullptr,
                                      {"--storage", service->Url("/storage/")});
    const std::string log = e2e::Read(run / "ostrel.log");
    // Copied before the exit code is asserted, so a failed run leaves its pictures too; the folder
    // per screen keeps sizes from overwriting each other.
    e2e::KeepPictures(fs::current_path() / "head-builder-looks-shots" / screen().Arg(), {run / "shots", run / "interface"});
    ASSERT_EQ(code, 0) << log;

    // These names repeat the script's check-interface steps and must be changed together with
    // them.
    for (const char* name : {"head-builder-makeup-types", "head-builder-makeup-options",
                             "head-builder-makeup-notice", "head-builder-makeup-colours"})
        EXPECT_THAT(log, HasSubstr("interface " + std::string(name) + ": passes")) << name;
    const auto first = e2e::LoadPicture(shots + "0-lipstick.png");
    const auto second = e2e::LoadPicture(shots + "1-lipstick.png");
    // Over the forehead, which only the face covers.
    auto count = [](const engine::DecodedImage& picture, bool (*pick)(const uint8_t*)) {
        // Multiplied before dividing, since 35 / 100 alone is 0 in integers. A picture 1920 high
        // gives 672, so rows 0 to 671 from the top count.
        const int band = picture.height * 35 / 100;
        return e2e::SpotOf(picture, [pick, band](int, int y, const uint8_t* p) { return y < band && pick(p); }).count;
    };
    EXPECT_GT(count(first, Red), 200u) << "the first lipstick's colour on the face";
    EXPECT_GT(count(second, Blue), 200u) << "the second lipstick's colour on the face";
    // Blue pixels alone would not rule out red left elsewhere on the forehead; a few stray pixels
    // are tolerated.
    EXPECT_LT(count(second, Red), 20u) << "the second lipstick replaced the first";
    // A failed EXPECT lets the test run on to here, so the failure is asked for before the folder
    // is deleted.
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

// The test runs once for each entry of kPortraitScreens, which it reads through screen().
INSTANTIATE_TEST_SUITE_P(Sizes, HeadBuilderLooksRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens),
                         e2e::ScreenName);
}  // namespace
