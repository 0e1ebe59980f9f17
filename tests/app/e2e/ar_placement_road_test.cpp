// The AR road on the loopback service: the rear camera with plane tracking in the bundled room, a
// model fetched by id, downloaded, fitted on the floor under the centre of the view and placed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <regex>
#include <string>

#include "app/e2e/e2e_support.h"
#include "app/ostrel_app.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/engine.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/gfx/image_codec.h"
#include "sticker3d/sticker_data.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Picture {
    engine::DecodedImage image;
    // Pixel (x, y) counted from the top-left (the decoded rows start at the bottom).
    std::array<int, 3> at(int x, int y) const {
        size_t i = (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4;
        return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    }
};

Picture Load(const fs::path& file) {
    Picture p;
    auto bytes = engine::files::ReadFile(file);
    EXPECT_TRUE(bytes) << file;
    if (bytes) p.image = engine::DecodeImage(*bytes);
    EXPECT_TRUE(p.image.ok) << file;
    return p;
}

int Brightness(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }
}  // namespace

TEST(ARPlacementRoadTest, ModelFromTheServiceStandsOnTheFloorUnderTheCentre) {
    auto run = testing_support::MakeTempFolder("ar-run");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    routes.PutFile("archives/5001.zip", e2e::StandingCubeArchive(run / "package"), "application/zip");
    routes.AddMedia({.id = 5001, .title = "Cube", .archive = "archives/5001.zip"});
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;

    const std::string buttons = "ARInstantiateController/ARPlacementCanvas/Placing3DBtns";
    const fs::path planes = run / "planes.png", held = run / "held.png", placed = run / "placed.png";
    const std::string script = "wait-frames 3\nopen-camera ar\nwait-seconds 1.5\nscreenshot ARCamera " +
                               planes.string() + "\nchoose-model 5001\n"
                               "wait-for " + buttons + " 30\nwait-frames 3\nscreenshot ARCamera " + held.string() +
                               "\ntap " + buttons + "/Place\nwait-frames 3\nscreenshot ARCamera " + placed.string() +
                               "\nchoose-model 999\nwait-for ErrorCanvas/ErrorMessage 30\nquit\n";
    app::RunOptions options;
    ASSERT_TRUE(app::ParseRunOptions({"--run-dir", (run / "device").string(), "--screen", "360x640", "--server",
                                      routes.BaseUrl()},
                                     options, &error))
        << error;
    ASSERT_TRUE(app::ParseScenario(script, options.scenario.emplace(), &error)) << error;
    ASSERT_EQ(app::Run(options), 0);
    const std::string log = engine::files::ReadTextFile(run / "device" / "ostrel.log").value_or("");

    std::vector<std::string> asked;
    for (const auto& r : service.requests()) asked.push_back(r.method + " " + r.path);
    EXPECT_THAT(asked, ::testing::Contains("GET /api/images/5001"));
    EXPECT_THAT(asked, ::testing::Contains("GET /files/archives/5001.zip"));
    EXPECT_THAT(asked, ::testing::Contains("GET /api/images/999"));
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());
    EXPECT_TRUE(fs::exists(run / "device/persistent/3DObjects/5001/object/StickerData.json"));

    // A third of the 180-pixel picture the AR camera draws (the 360-pixel screen at half scale).
    std::smatch width;
    ASSERT_TRUE(std::regex_search(log, width, std::regex(R"(ScreenWidth fitted: ([0-9.]+))"))) << log;
    EXPECT_NEAR(std::stof(width[1]), 60, 1);
    EXPECT_THAT(log, HasSubstr("AR placement: pivot-cube placed on Anchor "));
    EXPECT_THAT(log, HasSubstr(", 1 placed"));

    Picture empty = Load(planes), before = Load(held), after = Load(placed);
    ASSERT_EQ(after.image.width, 180);
    ASSERT_EQ(after.image.height, 320);
    auto differ = [](std::array<int, 3> a, std::array<int, 3> b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    // The camera picture beside the floor, the table in a lighter colour than the floor, the shelf red.
    EXPECT_GT(differ(empty.at(5, 200), empty.at(60, 200)), 60);
    EXPECT_GT(differ(empty.at(150, 88), empty.at(150, 120)), 60);
    EXPECT_GT(empty.at(150, 88)[1], empty.at(150, 120)[1] + 30);
    for (const Picture* shot : {&empty, &before, &after}) EXPECT_EQ(shot->at(6, 27), (std::array<int, 3>{255, 0, 0}));
    // The cube stands under the centre of the view, held and placed alike.
    EXPECT_GT(differ(after.at(90, 150), empty.at(90, 150)), 60);
    EXPECT_LT(differ(after.at(90, 150), before.at(90, 150)), 6);
    EXPECT_GT(differ(after.at(90, 150), after.at(30, 150)), 60);
    // Placed, the floor shows the shadow: the plain look, white at 0.6 over the picture, is at least
    // 153 in every channel without it (the new look's colour comes with the next plane change).
    for (int channel : after.at(90, 300)) EXPECT_LT(channel, 150);
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}
