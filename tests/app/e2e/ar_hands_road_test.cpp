// Hands on the placed cube, after the AR road's placement: near the floor with a camera half a
// metre up, the cube is taken into hand by a touch, slid, lifted, turned on the gizmo's Z ring and
// scaled by a pinch, through screen touches as a user makes them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/e2e/ar_road_support.h"
#include "app/e2e/e2e_support.h"
#include "app/ostrel_app.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/data/files.h"
#include "support/engine_fixture.h"
#include "support/near_vector.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A floor under a camera half a metre up looking 35 degrees down, and one environment probe.
constexpr const char* kNearFloor = R"({
  "version": 1,
  "trackingStartsAfter": 0.1,
  "camera": {"keys": [{"t": 0, "position": [0, 0.5, 0], "euler": [35, 0, 0]}]},
  "planes": [
    {"id": "floor", "alignment": "horizontalUp", "appearAt": 0.3,
     "pose": {"position": [0, 0, 1.5], "euler": [0, 0, 0]},
     "boundary": [[-2, -2], [2, -2], [2, 2], [-2, 2]]}
  ],
  "probes": [{"id": "room", "at": 0.5, "updatedAt": 1.0}]
})";

using ar_road::Pose;
}  // namespace

TEST(ARHandsRoadTest, TouchSlideLiftTurnAndPinchTheCube) {
    auto run = testing_support::MakeTempFolder("ar-hands");
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    ar_road::ServeStandingCube(routes, run / "package");
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    ASSERT_TRUE(engine::files::WriteFileAtomic(run / "near.json", kNearFloor));

    const std::string buttons = "ARInstantiateController/ARPlacementCanvas/Placing3DBtns";
    auto shot = [&](const std::string& name) { return "screenshot ARCamera " + (run / (name + ".png")).string() + "\n"; };
    // Screen points (360 x 640, 160 dpi, from the lower left) worked out from the camera and the
    // cube's fitted size: the cube's face, the Z ring 20 degrees up from its right, just beside the
    // lift handle at the box's top right corner, and the cube's face once lifted. The inch-long
    // drags take half a second, so that they are not swipes (which pause gestures a moment).
    const std::string script =
        "wait-frames 3\nopen-camera ar\nwait-seconds 1.5\nchoose-model 5001\nwait-for " + buttons +
        " 30\nwait-frames 3\ntap " + buttons + "/Place\nwait-frames 3\n" + shot("placed") +
        "log step: touch\ntouch 180 330\nwait-frames 2\n" + shot("held") +
        "tap " + buttons + "/Rotate\nwait-frames 2\n" + shot("gizmo") +
        "log step: first ring drag\ndrag 244 339 276 339 10\n"
        "log step: second ring drag\ndrag 244 339 276 339 10\nwait-frames 1\n" + shot("turned") +
        "log step: turned back\ndrag 244 339 212 339 10\n"
        "tap " + buttons + "/Move\ntap " + buttons + "/Rotate\ntap " + buttons + "/Move\ntap " + buttons +
        "/Rotate\ntap " + buttons + "/Move\ntap " + buttons + "/Rotate\ntap " + buttons + "/Move\nwait-frames 2\n"
        "log step: lift\ndrag 243 419 243 579 30\nwait-frames 1\n" + shot("lifted") +
        "log step: slide\ndrag 180 500 340 500 30\nwait-frames 1\n" + shot("slid") +
        "log step: pinch\npinch 180 450 100 260 10\ntap " + buttons + "/Place\nwait-frames 2\n" + shot("pinched") +
        "quit\n";
    const fs::path profile = run / "profile.json";
    ASSERT_TRUE(engine::files::WriteFileAtomic(profile, "{\"arWorld\": \"" + (run / "near.json").string() + "\"}"));
    app::RunOptions options;
    ASSERT_TRUE(app::ParseRunOptions({"--run-dir", (run / "device").string(), "--screen", "360x640", "--dpi", "160",
                                      "--profile", profile.string(), "--server", routes.BaseUrl()},
                                     options, &error))
        << error;
    ASSERT_TRUE(app::ParseScenario(script, options.scenario.emplace(), &error)) << error;
    ASSERT_EQ(app::Run(options), 0);
    const std::string log = e2e::Read(run / "device" / "ostrel.log");
    EXPECT_THAT(log, HasSubstr("Obj name: pivot-cube")) << "the touch took the placed cube into hand";
    auto poses = ar_road::PosesBySteps(e2e::Lines(log), ar_road::PoseAfter("AR placement: pivot-cube (?:in hand|placed).*? "));
    for (const char* step : {"touch", "first ring drag", "second ring drag", "turned back", "lift", "slide", "pinch"})
        ASSERT_EQ(poses.count(step), 1u) << step << "\n" << log;
    const Pose start = poses["touch"];
    auto near = [](engine::Vector3 a, engine::Vector3 b) { return testing_support::Near(a, b, 2e-3f); };
    auto zTurn = [](const Pose& p) { return std::remainder(p.turned.z, 360.0f); };

    // The first touch on the Z ring only picks it; the second drag turns the cube by 100 degrees
    // an inch about its Z axis, the way back too.
    EXPECT_NEAR(zTurn(poses["first ring drag"]), 0, 0.01f);
    EXPECT_NEAR(zTurn(poses["second ring drag"]), -20, 0.05f);
    EXPECT_NEAR(zTurn(poses["turned back"]), 0, 0.05f);
    EXPECT_TRUE(near(poses["turned back"].at, start.at));
    // An inch up on the lift handle raises it 0.2 m; an inch right from its face slides it 0.2 m
    // along the camera's right on the floor.
    EXPECT_TRUE(near(poses["lift"].at, start.at + engine::Vector3{0, 0.2f, 0}));
    EXPECT_TRUE(near(poses["slide"].at, start.at + engine::Vector3{0.2f, 0.2f, 0}));
    // Within a metre an inch of pinch adds 1.5 to each scale component.
    EXPECT_TRUE(near(poses["pinch"].scale, start.scale + engine::Vector3::one * 1.5f));
    EXPECT_TRUE(near(poses["pinch"].at, poses["slide"].at));

    // Four showings of the gizmo leave its hint count at 3; the lift handle's blink count stops at 6.
    const std::string prefs = e2e::Read(run / "device" / "persistent" / "prefs.json");
    EXPECT_THAT(prefs, HasSubstr("\"tip-rotation\": 3"));
    EXPECT_THAT(prefs, HasSubstr("\"tips-lift\": 6"));
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}
