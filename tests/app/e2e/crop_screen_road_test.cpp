#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "picture_checks.h"
#include "support/temp_folder_listener.h"

namespace {
namespace fs = std::filesystem;

const std::string kUi = "PostprocessCanvas/PostprocessUI";
const std::string kCrop = "CropCanvas/CropScreen";

// The one picture the album holds (the saved edit).
fs::path AlbumPicture(const fs::path& run) {
    std::vector<fs::path> pictures;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(run / "gallery" / "Velmorant", ec))
        if (entry.path().extension() == ".jpg" || entry.path().extension() == ".png") pictures.push_back(entry.path());
    EXPECT_EQ(pictures.size(), 1u);
    return pictures.empty() ? fs::path() : pictures.front();
}

// Whether the pixel (x, y from the lower left) has the crop screen's accent colour.
bool AccentAt(const engine::DecodedImage& image, int x, int y) {
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    if (pixels == 0 || x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * (image.pixels.size() / pixels)];
    return p[0] > 235 && std::abs(p[1] - 204) < 20 && p[2] < 60;
}

class CropScreenRoadTest : public e2e::ScreenRoadTest {};
}  // namespace

// A user takes a photo, presses Crop, chooses 1:1, drags the selection's upper right handle out by
// a fifth of the screen's width and drags the selection far to the right, then presses Done and
// saves. The 2304 x 4096 photo is shown at 0.74 of the screen's height per 4096 pixels, so the
// square grows from half the photo's width (1152) by 0.2 W / that scale, about 623 pixels; the
// move is held inside the photo and keeps the size. The screen shows Done before and hides after.
TEST_P(CropScreenRoadTest, DraggedSquareCropIsSaved) {
    auto run = testing_support::MakeTempFolder("crop-screen-run");
    const float W = static_cast<float>(screen().width), H = static_cast<float>(screen().height);
    const std::string handle = std::to_string(std::lround(0.2 * W));
    const std::string script =
        "wait-frames 2\nopen-camera front\nwait-seconds 2\n"
        "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\n"
        "wait-for " + kUi + "/ControlPanel 120\n"
        "tap " + kUi + "/Tools/Crop\nwait-for " + kCrop + " 120\n"
        "tap " + kCrop + "/AspectRatios/1x1\n"
        "drag " + kCrop + "/PictureArea/HandleUpperRight " + handle + " " + handle + "\n"
        "drag " + kCrop + "/PictureArea/Selection " + std::to_string(std::lround(0.5 * W)) + " " +
        std::to_string(std::lround(0.1 * H)) + "\n"
        "screenshot-ui PostprocessCamera " + (run / "crop.png").string() + "\n"
        "tap " + kCrop + "/Done\nwait-frames 2\n"
        "screenshot-ui PostprocessCamera " + (run / "cropped.png").string() + "\n"
        "tap " + kUi + "/ControlPanel/Save/SaveButton\nwait-shared 120\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, "", script, screen()), 0) << e2e::Read(run / "ostrel.log");

    const float scale = std::min(0.92f * W / 2304, 0.74f * H / 4096);
    const double side = 1152 + 0.2 * W / scale;
    const fs::path saved = AlbumPicture(run);
    ASSERT_FALSE(saved.empty()) << "no picture in the album";
    const auto picture = e2e::LoadPicture(saved);
    ASSERT_TRUE(picture.ok) << picture.error;
    EXPECT_NEAR(picture.width, side, 2);
    EXPECT_EQ(picture.height, picture.width);

    // Beside the Done label, inside its button.
    const int x = static_cast<int>(0.78f * W + 110 * H / 1920), y = static_cast<int>(0.05f * H);
    EXPECT_TRUE(AccentAt(e2e::LoadPicture(run / "crop.png"), x, y)) << "the crop screen's Done button";
    EXPECT_FALSE(AccentAt(e2e::LoadPicture(run / "cropped.png"), x, y)) << "the crop screen hid";
    fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, CropScreenRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens), e2e::ScreenName);
