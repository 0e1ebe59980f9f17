#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "app/e2e/e2e_support.h"
#include "app/ostrel_app.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "app/e2e/picture_checks.h"
#include "support/engine_fixture.h"

namespace {
namespace fs = std::filesystem;

const std::string kShutter = "ComplexRecordingPanel/Shutter/Track/RecordingButton";
const std::string kEditor = "PostprocessCanvas/PostprocessUI/ControlPanel";

using e2e::MostColour;
const auto Load = e2e::LoadPicture;

// The share of colour values at full strength.
double Saturated(const engine::DecodedImage& image) {
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    if (pixels == 0) return 0;
    const size_t channels = image.pixels.size() / pixels;
    size_t full = 0;
    for (size_t i = 0; i < pixels; ++i)
        for (size_t c = 0; c < 3; ++c) full += image.pixels[i * channels + c] >= 250;
    return static_cast<double>(full) / (3.0 * pixels);
}

// Runs the front camera on the screen through `steps`, then takes a photo and saves it from the
// editor; false (with the run's log) when the run failed.
bool RunThenSavePhoto(const fs::path& run, const e2e::ScreenSize& screen, const std::string& steps) {
    if (e2e::RunScenario(run, "",
                         "wait-frames 2\nopen-camera front\nwait-seconds 2\n" + steps + "tap " + kShutter +
                             "\nwait-for " + kEditor + " 120\ntap " + kEditor + "/Save/SaveButton\nwait-shared 120\nquit\n",
                         screen) == 0)
        return true;
    ADD_FAILURE() << engine::files::ReadTextFile(run / "ostrel.log").value_or("");
    return false;
}

fs::path FirstIn(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) return entry.path();
    return {};
}

class LooksRoadTest : public e2e::ScreenRoadTest {};
class LooksAspectRoadTest : public e2e::ScreenRoadTest {};
}  // namespace

// A grey camera filter over the front camera with a mask: the screenshot is grey, masks too;
// choosing it again brings the colour back; chosen once more, the photo taken is grey too and
// reaches the album so.
TEST_P(LooksRoadTest, GreyFilterOnTheScreenAndInThePhoto) {
    auto run = testing_support::MakeTempFolder("looks-run");
    const std::string grey = (run / "grey.png").string(), colour = (run / "colour.png").string();
    ASSERT_TRUE(RunThenSavePhoto(run, screen(), "mask Silver\nfilter Grayscale\nwait-seconds 0.3\nscreenshot ObjectsCamera " +
                                          grey + "\nfilter Grayscale\nwait-frames 1\nscreenshot ObjectsCamera " +
                                          colour + "\nfilter Grayscale\nwait-frames 1\n"));

    auto greyShot = Load(grey), colourShot = Load(colour);
    EXPECT_EQ(MostColour(greyShot), 0);
    EXPECT_GT(MostColour(colourShot), 60);
    const fs::path photo = FirstIn(run / "gallery" / "Velmorant");
    ASSERT_FALSE(photo.empty()) << "no photo in the album";
    auto saved = Load(photo);
    EXPECT_GT(saved.width, 0);
    EXPECT_LT(MostColour(saved), 12) << photo;  // a JPEG of a grey picture stays grey within its rounding
    fs::remove_all(run);
}

// The glow button on: the screen still shows the camera picture, brighter, and so does the photo.
TEST_P(LooksRoadTest, GlowKeepsTheCameraPictureInThePhoto) {
    auto run = testing_support::MakeTempFolder("glow-run");
    const std::string plain = (run / "plain.png").string(), shot = (run / "glow.png").string();
    ASSERT_TRUE(RunThenSavePhoto(run, screen(), "screenshot ObjectsCamera " + plain +
                                          "\ntap ComplexRecordingPanel/TopBar/GlowButton\nwait-frames 2\n"
                                          "screenshot ObjectsCamera " + shot + "\n"));
    auto glowing = Load(shot);
    EXPECT_GT(MostColour(glowing), 60) << "the camera picture on the screen";
    EXPECT_GT(Saturated(glowing), Saturated(Load(plain)) + 0.1) << "bright parts glow";
    const fs::path photo = FirstIn(run / "gallery" / "Velmorant");
    ASSERT_FALSE(photo.empty()) << "no photo in the album";
    EXPECT_GT(MostColour(Load(photo)), 60) << "the camera picture in the photo";
    fs::remove_all(run);
}

// The size button, then Square: the next photo is as high as it is wide.
TEST_P(LooksAspectRoadTest, SquareAspectGivesASquarePhoto) {
    auto run = testing_support::MakeTempFolder("square-run");
    ASSERT_TRUE(RunThenSavePhoto(run, screen(), "tap ComplexRecordingPanel/TopBar/SizeButton\nwait-seconds 0.5\n"
                                      "tap ComplexRecordingPanel/SizePanel/List/Square\nwait-seconds 0.5\n"));
    const fs::path photo = FirstIn(run / "gallery" / "Velmorant");
    ASSERT_FALSE(photo.empty()) << "no photo in the album";
    auto saved = Load(photo);
    EXPECT_GT(saved.width, 0);
    EXPECT_EQ(saved.width, saved.height);
    fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, LooksRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);
// Upright only: on a screen on its side Square is not applied, the photo stays 4096 x 2304.
INSTANTIATE_TEST_SUITE_P(Screens, LooksAspectRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens), e2e::ScreenName);
