#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

#include "app/e2e/e2e_support.h"
#include "app/ostrel_app.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "support/engine_fixture.h"
#include "support/probe_media.h"
#include "support/run_program.h"

namespace {
namespace fs = std::filesystem;

const std::string kUi = "PostprocessCanvas/PostprocessUI";
const std::string kText = "PostprocessCanvas/PostprocessPanel/Elements/TextTemplate(Clone)";

fs::path AlbumFile(const fs::path& run, const std::string& extension) {
    const std::regex name(R"(VelmorantOstrel_\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2}\.)" + extension);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(run / "gallery" / "Velmorant", ec))
        if (std::regex_match(entry.path().filename().string(), name)) return entry.path();
    return {};
}

class EditorRoadTest : public e2e::ScreenRoadTest {};
class EditorTextRoadTest : public e2e::ScreenRoadTest {};
}  // namespace

// A user types a text on a photo, colours it red with a black outline in the serif face, drags,
// pinches and twists it, crops the photo to a square and saves: the album's picture has the crop's
// size (held to 2048) and the red outlined text where it was dragged, turned clockwise.
TEST_P(EditorTextRoadTest, TypedStyledMovedTextOnACroppedPhoto) {
    auto run = testing_support::MakeTempFolder("editor-run");
    // The gestures of a 720-pixel-wide screen at 240 dpi (a 200-pixel drag, a 120-pixel pinch), in
    // proportion to the screen's short side, which the photo's short side fills.
    const int shortSide = std::min(screen().width, screen().height);
    const int dpi = shortSide / 3;
    const std::string drag = std::to_string(shortSide * 200 / 720), pinch = std::to_string(dpi / 2);
    // The photo's middle square: its long side is 4096, its short 2304.
    const std::string crop = screen().width > screen().height ? "crop 896 0 2304 2304" : "crop 0 896 2304 2304";
    const std::string script =
        "wait-frames 2\nopen-camera front\nwait-seconds 2\n"
        "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\n"
        "wait-for " + kUi + "/ControlPanel 120\n"
        "tap " + kUi + "/Tools/AddText\nwait-frames 2\ntype Hello\nwait-frames 1\nkeyboard-submit\n"
        "tap " + kUi + "/StyleButtons/TextColor\ntap " + kUi + "/TextPanel/Colors/Color2\n"
        "tap " + kUi + "/StyleButtons/OutlineColor\ntap " + kUi + "/TextPanel/Colors/Color1\n"
        "tap " + kUi + "/StyleButtons/Font\ntap " + kUi + "/TextPanel/Fonts/Serif\n"
        "drag " + kText + " " + drag + " 0\npinch " + kText + " " + pinch + "\ntwist " + kText + " 10\n"
        "tap " + kUi + "/Deselect\ntap " + kUi + "/Tools/Crop\nwait-frames 2\n" + crop + "\nwait-frames 2\n"
        "tap " + kUi + "/ControlPanel/Save/SaveButton\nwait-shared 120\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, "", script, screen(), nullptr, {"--dpi", std::to_string(dpi)}), 0)
        << e2e::Read(run / "ostrel.log");
    std::string error;

    const fs::path picture = AlbumFile(run, "png");
    ASSERT_FALSE(picture.empty()) << "no picture in the album";
    auto bytes = engine::files::ReadFile(picture, &error);
    ASSERT_TRUE(bytes) << error;
    auto image = engine::DecodeImage(*bytes);
    ASSERT_TRUE(image.ok) << image.error;
    EXPECT_EQ(image.width, 2048);
    EXPECT_EQ(image.height, 2048);

    // Red text pixels and black outline pixels; their centre and their long axis.
    const size_t channels = image.pixels.size() / (static_cast<size_t>(image.width) * image.height);
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    int black = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * channels];
            if (p[0] > 200 && p[1] < 40 && p[2] < 40) {
                ++n;
                sx += x;
                sy += y;
                sxx += double(x) * x;
                syy += double(y) * y;
                sxy += double(x) * y;
            }
            if (p[0] < 20 && p[1] < 20 && p[2] < 20) ++black;
        }
    ASSERT_GT(n, 5000) << "the red text";
    EXPECT_GT(black, 2000) << "its outline";
    const double cx = sx / n, cy = sy / n;
    // The text stood at the screen's centre, dragged right by 0.28 of the photo's width: at 0.79 of the
    // square's width and 0.45 of its height from the bottom (decoded rows run bottom up).
    EXPECT_NEAR(cx / image.width, 0.79, 0.04);
    EXPECT_NEAR(cy / image.height, 0.45, 0.04);
    // Six times the fingers' 10 degrees, clockwise: the line of text falls to the right.
    const double vx = sxx / n - cx * cx, vy = syy / n - cy * cy, cxy = sxy / n - cx * cy;
    const double axis = 0.5 * std::atan2(2 * cxy, vx - vy) * 180 / 3.14159265358979;
    EXPECT_NEAR(axis, -60, 8);
    std::filesystem::remove_all(run);
}

// A user records two seconds of video, lays an animated sticker over it and saves: the album gets
// a two-second H.264 video with its sound, at the recording's size, with the sticker in its frames.
TEST_P(EditorRoadTest, AnimatedStickerOnARecordedVideo) {
    auto run = testing_support::MakeTempFolder("editor-video-run");
    const auto ffmpeg = testing_support::FindOnPath("ffmpeg");
    ASSERT_TRUE(ffmpeg) << "ffmpeg";
    // Magenta for half a second, then yellow: a colour the camera picture does not show.
    const fs::path gif = run / "sticker.gif";
    ASSERT_EQ(testing_support::RunProgram(
                  *ffmpeg, {"-y", "-v", "error", "-f", "lavfi", "-i", "color=c=0xFF00FF:s=96x96:r=10:d=0.5", "-f",
                            "lavfi", "-i", "color=c=0xFFFF00:s=96x96:r=10:d=0.5", "-filter_complex",
                            "[0][1]concat=n=2:v=1", gif.string()}),
              0);
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    routes.PutFile("sticker.gif", engine::files::ReadTextFile(gif).value_or(""), "image/gif");
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;

    const std::string shutter = "ComplexRecordingPanel/Shutter/Track/RecordingButton";
    const std::string save = kUi + "/ControlPanel/Save/SaveButton";
    const std::string script =
        "wait-frames 2\nopen-camera front\nwait-seconds 2\n"
        "press " + shutter + "\nwait-seconds 3\nrelease\nwait-for " + kUi + "/ControlPanel 120\n"
        "gif-sticker " + routes.FileUrl("sticker.gif") + "\nwait-seconds 1\ntap " + kUi + "/Deselect\n"
        "tap " + save + "\ntap " + save + "\nwait-shared 120\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), script, screen()), 0) << e2e::Read(run / "ostrel.log");
    service.Stop();
    EXPECT_TRUE(routes.violations().empty());

    const fs::path video = AlbumFile(run, "mp4");
    ASSERT_FALSE(video.empty()) << "no video in the album";
    const auto [width, height] = screen().RecordingSize();
    testing_support::ExpectRecording(video, run, width, height, 2.0);

    // Frames early and late in the video: the sticker's magenta, then its yellow, in the middle.
    struct Frame {
        const char* at;
        int r, g, b;
    } frames[] = {{"0.2", 255, 0, 255}, {"0.7", 255, 255, 0}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.at);
        const fs::path png = run / (std::string("frame-") + f.at + ".png");
        ASSERT_EQ(testing_support::RunProgram(*ffmpeg, {"-y", "-v", "error", "-ss", f.at, "-i", video.string(),
                                                        "-frames:v", "1", png.string()}),
                  0);
        auto bytes = engine::files::ReadFile(png, &error);
        ASSERT_TRUE(bytes) << error;
        auto image = engine::DecodeImage(*bytes);
        ASSERT_TRUE(image.ok) << image.error;
        const size_t channels = image.pixels.size() / (static_cast<size_t>(image.width) * image.height);
        double n = 0, sx = 0, sy = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * channels];
                if (std::abs(p[0] - f.r) < 30 && std::abs(p[1] - f.g) < 30 && std::abs(p[2] - f.b) < 30) {
                    ++n;
                    sx += x;
                    sy += y;
                }
            }
        ASSERT_GT(n, 15000) << "the sticker's colour";
        EXPECT_NEAR(sx / n / image.width, 0.5, 0.05);
        EXPECT_NEAR(sy / n / image.height, 0.5, 0.05);
    }
    std::filesystem::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, EditorRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);
// Upright only: on its side the editor fits the photo inside the screen, at a scale the screen's size
// does not give, so the drag's share of the photo's width is not the one checked.
INSTANTIATE_TEST_SUITE_P(Screens, EditorTextRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens), e2e::ScreenName);
