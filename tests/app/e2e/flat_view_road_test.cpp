// The flat view's road on the front camera without AR: a model from the service comes 0.3 m ahead,
// fitted, with the placing panel; drags move it by its distance and not from the bottom strip; a
// twist after the rotate switch turns it about its own X; save puts it down; a turn of the device
// keeps it at its place on screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "app/e2e/ar_road_support.h"
#include "app/e2e/e2e_support.h"
#include "app/ostrel_app.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/data/files.h"
#include "engine/math/quaternion.h"
#include "support/engine_fixture.h"
#include "support/near_vector.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

using ar_road::Pose;
}  // namespace

TEST(FlatViewRoadTest, PlaceDragTurnSaveAndTurnTheDevice) {
    auto run = testing_support::MakeTempFolder("flat-view");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    ar_road::ServeStandingCube(routes, run / "package");
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;

    const std::string panel = "ObjectPlacingIn2DManager/FlatPlacingCanvas/PlacingPanel";
    auto shot = [&](const std::string& name) { return "screenshot ObjectsCamera " + (run / (name + ".png")).string() + "\n"; };
    // 360 x 640 at 160 dpi: an 80-pixel drag is half an inch; the bottom fifth is below y = 128
    // (at y = 20 below the shutter and the placing buttons).
    const std::string script =
        "wait-frames 3\nopen-camera front\nwait-seconds 2.5\nchoose-model 5001\nwait-for " + panel +
        " 30\nwait-frames 3\n" + shot("held") +
        "log step: drag\ndrag 180 400 260 400 30\nwait-frames 1\n"
        "log step: bottom drag\ndrag 180 20 260 20 30\nwait-frames 1\n"
        "log step: far drag\ndrag 180 400 180 240 30\nwait-frames 1\n"
        "tap " + panel + "/Rotate\nwait-frames 2\n"
        "log step: twist\ntwist 180 400 80 20 10\nwait-frames 1\n" + shot("turned") +
        "tap " + panel + "/Save\nwait-frames 2\n" + shot("placed") +
        "log step: orientation\norientation landscape-left\nwait-frames 4\n" + shot("landscape") + "quit\n";
    app::RunOptions options;
    ASSERT_TRUE(app::ParseRunOptions({"--run-dir", (run / "device").string(), "--screen", "360x640", "--dpi", "160",
                                      "--server", routes.BaseUrl()},
                                     options, &error))
        << error;
    ASSERT_TRUE(app::ParseScenario(script, options.scenario.emplace(), &error)) << error;
    ASSERT_EQ(app::Run(options), 0);
    const std::string log = e2e::Read(run / "device" / "ostrel.log");
    auto poses = ar_road::PosesBySteps(e2e::Lines(log), ar_road::PoseAfter("Flat placement: (?:in hand |placed )?pivot-cube "), "choose");
    for (const char* step : {"choose", "drag", "bottom drag", "far drag", "twist"})
        ASSERT_EQ(poses.count(step), 1u) << step << "\n" << log;
    auto near = [](engine::Vector3 a, engine::Vector3 b) { return testing_support::Near(a, b, 2e-3f); };
    const Pose start = poses["choose"];
    EXPECT_TRUE(near(start.at, {0, 0, 0.3f}));
    // Half an inch right at 0.3 m: 0.1 x 0.3 x 0.5; the bottom strip moves nothing.
    EXPECT_TRUE(near(poses["drag"].at, start.at + engine::Vector3{0.015f, 0, 0}));
    EXPECT_TRUE(near(poses["bottom drag"].at, poses["drag"].at));
    EXPECT_TRUE(near(poses["far drag"].at, poses["drag"].at + engine::Vector3{0, -0.03f, 0}));
    EXPECT_TRUE(near(poses["twist"].at, poses["far drag"].at));
    // A 20-degree twist turns it 7 degrees a degree about its own X.
    const auto turned = engine::Quaternion::Euler(poses["twist"].turned);
    const auto expected = engine::Quaternion::Euler(start.turned) * engine::Quaternion::Euler(-140, 0, 0);
    EXPECT_LT(engine::Quaternion::Angle(turned, expected), 0.5f);
    EXPECT_THAT(log, HasSubstr("Flat placement: placed pivot-cube"));
    // Kept on screen: (x, y) seen in portrait is seen at (y, 1 - x) held to the left.
    const std::regex kept(R"(pivot-cube kept on screen: \(([-0-9.]+), ([-0-9.]+)\) to \(([-0-9.]+), ([-0-9.]+)\))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, kept)) << log;
    EXPECT_NEAR(std::stof(m[3]), std::stof(m[2]), 1e-3f);
    EXPECT_NEAR(std::stof(m[4]), 1 - std::stof(m[1]), 1e-3f);
    if (!::testing::Test::HasFailure() && !std::getenv("KEEP_RUN")) fs::remove_all(run);
}
