#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

class DebugPanelsRoadTest : public e2e::ScreenRoadTest {};
}  // namespace

// With the developer panels: a test texture and a mouth slider on the mask, the next tracker
// configuration, the plane distance and the three plane displays of the AR camera.
TEST_P(DebugPanelsRoadTest, TheSwitcherDrivesTheTrackerTheMaskAndThePlanes) {
    auto run = testing_support::MakeTempFolder("debug-run");
    const std::string panel = "DebugCanvas/Switcher/";
    std::string script = "wait-frames 2\nopen-camera front\nwait-seconds 2\nmask FacePaint\nwait-frames 2\n"
                         "tap " + panel + "NextTexture\nslide " + panel + "Val2 80\nscreenshot ObjectsCamera " +
                         (run / "debug.png").string() + "\ntap " + panel + "NextConfig\nopen-camera ar\n"
                         "wait-seconds 1.5\nslide " + panel + "PlaneDistance 50\n";
    for (int i = 0; i < 3; ++i)
        script += "tap " + panel + "PlaneToggle\nwait-frames 2\nscreenshot ARCamera " +
                  (run / ("planes" + std::to_string(i) + ".png")).string() + "\n";
    // The head tools: the base head at the full deformation, the mouth group shown twice, then back.
    const std::string head = "HeadToolsCanvas/";
    script += "tap DebugCanvas/HeadTools\nwait-for " + head + "Rows/List/Row(Clone) 30\nslide " + head +
              "GeneralDeformer 100\nwait-frames 2\nscreenshot HeadCamera " + (run / "alien.png").string() + "\nslide " +
              head + "Deformer 50\ntap " +
              head + "Tweaks/MouthMode\ntap " + head + "Tweaks/MouthMode\nwait-frames 1\nscreenshot-ui HeadCamera " +
              (run / "tools.png").string() + "\ntap " + head + "Back\nwait-for DebugCanvas/Switcher 30\n";
    script += "quit\n";
    ASSERT_EQ(e2e::RunScenario(run / "device", "", script, screen(), nullptr, {"--debug-panels"}), 0)
        << e2e::Read(run / "device" / "ostrel.log");
    const std::string log = e2e::Read(run / "device" / "ostrel.log");
    EXPECT_THAT(log, HasSubstr("DebugSliderChanged (0, 80, 0)"));
    EXPECT_THAT(log, HasSubstr("PlaneDistance : 0.5"));
    // The package's configurations in name order: the second is "Head Tracker.cfg".
    EXPECT_THAT(log, HasSubstr("Initializing tracker with config: '" +
                               (run / "device" / "persistent" / "Head Tracker.cfg").string() + "'"));
    const auto red = e2e::LoadPicture(run / "planes0.png"), blue = e2e::LoadPicture(run / "planes1.png"),
               all = e2e::LoadPicture(run / "planes2.png");
    ASSERT_GT(red.width, 0);
    EXPECT_NE(red.pixels, blue.pixels) << "red planes only, then blue only";
    EXPECT_NE(blue.pixels, all.pixels);
    const auto alien = e2e::LoadPicture(run / "alien.png");
    EXPECT_GT(alien.width, 0);
    EXPECT_THAT(log, HasSubstr("Scene loaded: headdeform"));
    // The older offsets tool is on the face once the rig is in; no record in the data folder.
    EXPECT_THAT(log, HasSubstr("Deformer 'newAlien2': 0 bone offsets, 0 bones"));
    EXPECT_THAT(log.substr(log.find("Scene loaded: headdeform")), HasSubstr("Scene loaded: main"));
    fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, DebugPanelsRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens), e2e::ScreenName);
