#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "support/temp_folder_listener.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The stroke's red (229, 25, 25); the camera's pattern keeps its red at 223 or less.
bool Red(const uint8_t* p) { return p[0] > 225 && p[1] < 80 && p[2] < 80; }

class MaskBuilderRoadTest : public e2e::ScreenRoadTest {};

// The builder opened from the masks column: a red stroke painted across the head, done, previewed on
// the face, back to the builder and closed to the camera screen. The working folder holds the
// drawing layer with the stroke where it was painted.
TEST_P(MaskBuilderRoadTest, PaintsOnTheHeadAndWearsIt) {
    const fs::path run = testing_support::MakeTempFolder("mask-builder");
    const std::string shots = (run / "shots").string() + "/";
    const std::string script =
        "wait-seconds 1\nside-panel masks\nwait-frames 2\n"
        "tap ComplexRecordingPanel/SidePanel/CreateMask\nwait-for MaskBuilderCanvas/Main 10\nwait-frames 2\n"
        "tap MaskBuilderCanvas/TabBar/Drawing\ntap MaskBuilderCanvas/ColorPanel/Sample-1\n"
        "head-drag 0.3 0.55 0.7 0.55 20\n"
        "screenshot-ui MaskBuilderCamera " + shots + "0-painting.png\n"
        "tap MaskBuilderCanvas/DrawingPanel/Done\nwait-frames 2\n"
        "screenshot MaskBuilderCamera " + shots + "1-head.png\n"
        "tap MaskBuilderCanvas/Main/Preview\nwait-seconds 3\n"
        "screenshot ObjectsCamera " + shots + "2-worn.png\n"
        "tap MaskBuilderCanvas/PreviewPanel/Exit\nwait-frames 2\n"
        "tap MaskBuilderCanvas/Main/Close\ntap MaskBuilderCanvas/QuitPanel/Quit\nwait-seconds 2\n"
        "screenshot-ui ObjectsCamera " + shots + "3-camera.png\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, "", script, screen()), 0) << e2e::Read(run / "ostrel.log");

    const fs::path folder = run / "persistent" / "CurrentLocalMask";
    auto document = nlohmann::json::parse(e2e::Read(folder / "maskData.json"), nullptr, false);
    ASSERT_TRUE(document.is_object());
    EXPECT_EQ(document["id"], -1);
    EXPECT_EQ(document["maskDataVersion"], 3);
    EXPECT_EQ(document["UVversion"], 2);
    ASSERT_EQ(document["layers"].size(), 1u);
    EXPECT_EQ(document["layers"][0]["type"], 2);
    EXPECT_EQ(document["layers"][0]["textureLayer"], 0);
    EXPECT_EQ(document["layers"][0]["point"], -1);

    auto layer = e2e::LoadPicture(folder / "layers" / "0" / "texture.png");
    ASSERT_EQ(layer.width, 512);
    ASSERT_EQ(layer.height, 512);
    auto at = [&](float u, float v) {
        const int x = static_cast<int>(u * 512), y = static_cast<int>(v * 512);
        const size_t channels = layer.pixels.size() / (512u * 512u);
        return &layer.pixels[(static_cast<size_t>(y) * 512 + x) * channels];  // bottom row first
    };
    for (float u : {0.35f, 0.5f, 0.65f}) EXPECT_TRUE(Red(at(u, 0.55f))) << u;
    EXPECT_EQ(at(0.1f, 0.2f)[3], 0) << "transparent away from the stroke";
    EXPECT_EQ(e2e::LoadPicture(folder / "preview.png").width, 512);

    // The head shows the stroke; the face wears it; the camera screen has no mask.
    EXPECT_GT(e2e::SpotOf(e2e::LoadPicture(shots + "1-head.png"), [](int, int, const uint8_t* p) { return Red(p); }).count, 20u);
    EXPECT_GT(e2e::SpotOf(e2e::LoadPicture(shots + "2-worn.png"), [](int, int, const uint8_t* p) { return Red(p); }).count, 5u);
    EXPECT_EQ(e2e::SpotOf(e2e::LoadPicture(shots + "3-camera.png"), [](int, int, const uint8_t* p) { return Red(p); }).count, 0u);
    EXPECT_THAT(e2e::Read(run / "ostrel.log"), HasSubstr("Open recording panel request: front True, AR False, clear False, force True"));
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, MaskBuilderRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens), e2e::ScreenName);

}  // namespace
