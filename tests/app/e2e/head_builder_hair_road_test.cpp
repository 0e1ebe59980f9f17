// The head builder's hair and the Cyborg's headset, signed in on an earlier run: the hair row
// (no hair, the avatars pack's two styles, the search cell), a style put on and recoloured, the
// service's style found through the library's search and opened into the row, the Cyborg blended
// past 0.3 wearing its headset; saved and uploaded, then composed on the pack's body with its hair
// and headset; the builder reopened with no hair.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/e2e/avatar_pack_support.h"
#include "app/e2e/e2e_support.h"
#include "app/e2e/head_builder_hair_support.h"
#include "app/e2e/picture_checks.h"
#include "avatars/formats/head_streams.h"
#include "engine/archive/zip_archive.h"
#include "engine/gfx/image_codec.h"
#include "support/avatar_hair_samples.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
namespace hair = testing_support::avatar_hair;

// The fourth hair sample, "#D8B26E": blond.
bool Blond(const uint8_t* p) { return p[0] > 110 && p[1] > 80 && p[0] > p[2] + 40 && p[1] > p[2] + 20 && p[0] >= p[1]; }

class HeadBuilderHairRoadTest : public e2e::ScreenRoadTest {};

TEST_P(HeadBuilderHairRoadTest, HairAndTheCyborgsHeadsetGoOnTheSavedHead) {
    e2e::HairRoad road(testing_support::MakeTempFolder("head-builder-hair"));
    ASSERT_TRUE(road.Start({{"Cyborg.zip", {{"Cyborg/Face_BaseColor.png", e2e::Png({0.6f, 0.6f, 0.7f, 1})}}}}, screen()));
    const std::string searched = std::to_string(hair::kSearchedHair);
    const fs::path &run = road.run, &device = road.device, &persistent = road.persistent;
    const e2e::HeadBuilderSteps& steps = road.steps;
    const std::string &shots = road.shots, &canvas = steps.canvas, &row = steps.row, &head = steps.head;
    const std::string build =
        "wait-idle 60\n" + steps.PickPreset() +
        // The row: no hair outlined, the pack's styles, the search cell.
        "tap " + canvas + "Tabs/Tab-3\nwait-for " + row + "Hair-7102 60\nwait-for " + row + "NoHair/Outline 10\n"
        "wait-gone " + row + "Hair-7101/Loader 120\nwait-gone " + row + "Hair-7102/Loader 120\n"
        "wait-frames 2\ncheck-interface head-builder-hair\nscreenshot-ui HeadBuilderCamera " + shots + "1-row.png\n"
        // A style on the head, then the blond sample.
        "tap " + row + "Hair-7101\nwait-for " + head + "hair 60\nwait-for " + row + "Hair-7101/Outline 10\n"
        "wait-frames 2\nscreenshot HeadBuilderCamera " + shots + "2-hair.png\n"
        "tap " + canvas + "FaceBuilderPanel/HairPanel/HairColour\nwait-for " + canvas + "ColorPanel/Sample-3 10\n"
        "tap " + canvas + "ColorPanel/Sample-3\nwait-frames 2\ncheck-interface head-builder-hair-colours\n"
        "screenshot HeadBuilderCamera " + shots + "3-blond.png\n"
        "wait-gone " + row + "Hair-7101/Loader 120\nwait-gone " + row + "Hair-7102/Loader 120\n"
        "screenshot-ui HeadBuilderCamera " + shots + "3-row-blond.png\n"
        "tap " + canvas + "FaceBuilderPanel/HairPanel/HairColour\nwait-gone " + canvas + "ColorPanel 10\n" +
        // The service's style through the library's search, second in the row and on the head.
        steps.SearchAndOpenHair("wait-frames 2\ncheck-interface head-builder-hair-search\n") +
        "wait-frames 2\nscreenshot-ui HeadBuilderCamera " + shots + "4-searched.png\n" +
        // The Cyborg past 0.3 wears its headset; saved with a title and uploaded.
        steps.CyborgHeadset(shots + "5-cyborg.png") + steps.SaveTitled("Waves") + "quit\n";
    int code = e2e::RunScenario(device, road.routes.BaseUrl(), build, screen(), nullptr, road.storage);
    std::string log = e2e::Read(device / "ostrel.log");
    std::error_code ec;
    const fs::path kept = fs::current_path() / "head-builder-shots" / ("hair-" + screen().Arg());
    e2e::KeepPictures(kept, {run / "shots", device / "interface"});
    ASSERT_EQ(code, 0) << log;
    for (const char* name : {"head-builder-hair", "head-builder-hair-colours", "head-builder-hair-search"})
        EXPECT_THAT(log, HasSubstr("interface " + std::string(name) + ": passes")) << name;

    // The hair in the picked blond on the head, and the row's pictures redrawn in it.
    const auto dark = e2e::LoadPicture(shots + "2-hair.png"), blond = e2e::LoadPicture(shots + "3-blond.png");
    auto blondSpots = [](const engine::DecodedImage& p) { return e2e::SpotOf(p, [](int, int, const uint8_t* px) { return Blond(px); }).count; };
    EXPECT_LT(blondSpots(dark), 20u);
    EXPECT_GT(blondSpots(blond), 100u) << "the hair takes the picked colour";
    EXPECT_GT(blondSpots(e2e::LoadPicture(shots + "3-row-blond.png")), blondSpots(e2e::LoadPicture(shots + "1-row.png")))
        << "the row's cells in the picked colour";

    // The service (the default query "by"): the hair search, the hairstyle's record and archive.
    e2e::ExpectHairRequests(road.service);

    // The archive carries the hairstyle; the configuration names it, its colour and the Cyborg.
    const fs::path archive = e2e::UploadedArchive(device);
    ASSERT_FALSE(archive.empty());
    std::vector<std::string> names;
    for (const auto& entry : engine::ZipArchive::ListEntries(archive).entries) names.push_back(entry.name);
    EXPECT_THAT(names, ::testing::Contains("Hair/object/hair.glb"));
    const auto avatars = road.routes.avatars();
    ASSERT_FALSE(avatars.empty());
    const std::string id = std::to_string(avatars.back().id);
    const fs::path stored = persistent / "Avatars" / "Heads" / id;
    const auto config = Velmorant::Avatars::AvatarHeadConfig::LoadConfig(stored / "object" / "head.vlhcfg");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->hairID, hair::kSearchedHair);
    EXPECT_EQ(config->accesoriesID, 4) << "the Cyborg";
    EXPECT_EQ(config->hairColor, "D8B26E");
    EXPECT_TRUE(fs::exists(stored / "Hair" / "object" / "hair.glb"));
    EXPECT_THAT(e2e::Read(persistent / "prefs.json"), HasSubstr("{\\\"ids\\\":[" + searched + ",7101,7102]}"));

    // Composed on the pack's body with its hair and headset; the builder again starts with no hair.
    const std::string wear = steps.ComposeOnBody(id, shots + "6-composed.png") + steps.PickPreset() +
                             "tap " + canvas + "Tabs/Tab-3\nwait-for " + row + "NoHair/Outline 60\nwait-gone " + head +
                             "hair 10\nquit\n";
    code = e2e::RunScenario(device, road.routes.BaseUrl(), wear, screen(), nullptr, road.storage);
    log = e2e::Read(device / "ostrel.log");
    fs::copy(run / "shots", kept, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    ASSERT_EQ(code, 0) << log;
    EXPECT_GT(blondSpots(e2e::LoadPicture(shots + "6-composed.png")), 50u) << "the composed hair in its colour";
    road.service.Stop();
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeadBuilderHairRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens), e2e::ScreenName);
}  // namespace
