#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "support/temp_folder_listener.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The stroke's red (229, 25, 25); the camera's pattern keeps its red at 223 or less.
bool Red(const uint8_t* p) { return p[0] > 225 && p[1] < 80 && p[2] < 80; }
// The lips' blue (38, 89, 242).
bool Blue(const uint8_t* p) { return p[2] > 200 && p[0] < 90 && p[1] > 60 && p[1] < 130; }
// The lips' blue in a camera shot: under the red stroke, where the camera's own blues are not counted.
e2e::PixelSpot LipsUnder(const engine::DecodedImage& shot, const e2e::PixelSpot& stroke) {
    return e2e::SpotOf(shot, [&](int x, int y, const uint8_t* p) {
        const bool lips = std::abs(p[0] - 38) < 25 && std::abs(p[1] - 89) < 25 && p[2] > 215;
        return lips && std::abs(x - stroke.x) < 0.2 * shot.width && y > stroke.y && y < stroke.y + 0.15 * shot.height;
    });
}

class MaskBuilderRoadTest : public e2e::ScreenRoadTest {};

// The builder opened from the masks column: a red stroke painted across the head and done, blue
// lips stamped (red first, re-coloured, undone and redone) and done, previewed on the face, back to
// the builder and closed to the camera screen; the drawing and stamp screens pass the interface
// check. The working folder holds both layers; a second run wears the same mask chosen from the
// local masks.
TEST_P(MaskBuilderRoadTest, PaintsOnTheHeadAndWearsIt) {
    const fs::path run = testing_support::MakeTempFolder("mask-builder");
    const std::string shots = (run / "shots").string() + "/";
    const std::string script =
        e2e::kOpenMaskBuilderAndPaint +
        "screenshot-ui MaskBuilderCamera " + shots + "0-painting.png\ncheck-interface mask-drawing\n"
        "tap MaskBuilderCanvas/DrawingPanel/Done\n"
        "tap MaskBuilderCanvas/TabBar/Stamp\ntap MaskBuilderCanvas/StampPanel/Kinds/Lips\n"
        "tap MaskBuilderCanvas/ColorPanel/Sample-4\n"
        "tap MaskBuilderCanvas/UndoRedo/Undo\ntap MaskBuilderCanvas/UndoRedo/Redo\n"
        "screenshot-ui MaskBuilderCamera " + shots + "0-stamping.png\ncheck-interface mask-stamps\n"
        "tap MaskBuilderCanvas/StampPanel/Done\n"
        "screenshot MaskBuilderCamera " + shots + "1-head.png\n"
        "tap MaskBuilderCanvas/Main/Preview\nwait-seconds 3\n"
        "screenshot ObjectsCamera " + shots + "2-worn.png\n"
        "tap MaskBuilderCanvas/PreviewPanel/Exit\n"
        "tap MaskBuilderCanvas/Main/Close\ntap MaskBuilderCanvas/QuitPanel/Quit\nwait-seconds 2\n"
        "screenshot ObjectsCamera " + shots + "3-camera.png\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, "", script, screen()), 0) << e2e::Read(run / "ostrel.log");

    const fs::path folder = run / "persistent" / "CurrentLocalMask";
    auto document = nlohmann::ordered_json::parse(e2e::Read(folder / "maskData.json"), nullptr, false);
    ASSERT_TRUE(document.is_object());
    std::vector<std::string> keys;
    for (const auto& item : document.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "maskDataVersion", "UVversion", "name", "token", "author", "layers"}));
    EXPECT_EQ(document["id"], -1);
    EXPECT_EQ(document["maskDataVersion"], 3);
    EXPECT_EQ(document["UVversion"], 2);
    ASSERT_EQ(document["layers"].size(), 2u);
    const std::pair<int, int> kinds[] = {{2, 0}, {4, 1}};  // type, paint slot
    for (size_t i = 0; i < 2; ++i) {
        const auto& layer = document["layers"][i];
        EXPECT_EQ(layer["type"], kinds[i].first) << i;
        EXPECT_EQ(layer["textureLayer"], kinds[i].second) << i;
        EXPECT_EQ(layer["point"], -1) << i;
        for (const char* vector : {"offset", "scale", "rotation"})
            EXPECT_EQ(layer[vector], nlohmann::ordered_json::parse(R"({"x":0.0,"y":0.0,"z":0.0})")) << i << vector;
    }

    auto drawing = e2e::LoadPicture(folder / "layers" / "0" / "texture.png");
    auto stamps = e2e::LoadPicture(folder / "layers" / "1" / "texture.png");
    ASSERT_EQ(drawing.width, 512);
    ASSERT_EQ(drawing.height, 512);
    ASSERT_EQ(stamps.width, 512);
    auto at = [](const engine::DecodedImage& picture, float u, float v) {
        const int x = static_cast<int>(u * 512), y = static_cast<int>(v * 512);
        const size_t channels = picture.pixels.size() / (512u * 512u);
        return &picture.pixels[(static_cast<size_t>(y) * 512 + x) * channels];  // bottom row first
    };
    for (float u : {0.35f, 0.5f, 0.65f}) EXPECT_TRUE(Red(at(drawing, u, 0.55f))) << u;
    EXPECT_EQ(at(drawing, 0.1f, 0.2f)[3], 0) << "transparent away from the stroke";
    for (float u : {0.45f, 0.5f, 0.55f}) EXPECT_TRUE(Blue(at(stamps, u, 0.36f))) << "the lips, at " << u;
    EXPECT_EQ(e2e::SpotOf(stamps, [](int, int, const uint8_t* p) { return p[3] > 100 && p[0] > 120; }).count, 0u)
        << "no red lips under the blue ones";
    EXPECT_EQ(e2e::LoadPicture(folder / "preview.png").width, 512);

    // The head shows the stroke and the lips; the face wears both; the camera screen has no mask.
    const auto head = e2e::LoadPicture(shots + "1-head.png"), worn = e2e::LoadPicture(shots + "2-worn.png");
    EXPECT_GT(e2e::SpotOf(head, [](int, int, const uint8_t* p) { return Red(p); }).count, 20u);
    EXPECT_GT(e2e::SpotOf(head, [](int, int, const uint8_t* p) { return Blue(p); }).count, 20u);
    const auto wornRed = e2e::SpotOf(worn, [](int, int, const uint8_t* p) { return Red(p); });
    const auto wornBlue = LipsUnder(worn, wornRed);
    EXPECT_GT(wornRed.count, 5u);
    EXPECT_GT(wornBlue.count, 5u);
    EXPECT_EQ(e2e::SpotOf(e2e::LoadPicture(shots + "3-camera.png"), [](int, int, const uint8_t* p) { return Red(p) || Blue(p); }).count, 0u);
    EXPECT_THAT(e2e::Read(run / "ostrel.log"), HasSubstr("Open recording panel request: front True, AR False, clear False, force True"));

    // The same folder, as an uploaded mask is unpacked among the local masks, chosen on the camera.
    fs::copy(folder, run / "persistent" / "LocalMasks" / "9001", fs::copy_options::recursive);
    const std::string again = "wait-seconds 1\nopen-camera front\nwait-seconds 1\nchoose 9001\nwait-seconds 3\nscreenshot ObjectsCamera " + shots + "4-chosen.png\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, "", again, screen()), 0) << e2e::Read(run / "ostrel.log");
    const auto chosen = e2e::LoadPicture(shots + "4-chosen.png");
    const auto chosenRed = e2e::SpotOf(chosen, [](int, int, const uint8_t* p) { return Red(p); });
    const auto chosenBlue = LipsUnder(chosen, chosenRed);
    EXPECT_NEAR(static_cast<double>(chosenRed.count), static_cast<double>(wornRed.count), 0.3 * wornRed.count + 5);
    EXPECT_GT(chosenBlue.count, 5u);
    // The lips sit where they sat under the stroke.
    EXPECT_NEAR(chosenBlue.y - chosenRed.y, wornBlue.y - wornRed.y, 0.02 * chosen.height);
    EXPECT_NEAR(chosenBlue.x - chosenRed.x, wornBlue.x - wornRed.x, 0.02 * chosen.width);
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, MaskBuilderRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens), e2e::ScreenName);

}  // namespace
