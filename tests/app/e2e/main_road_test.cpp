#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/e2e/e2e_support.h"
#include "app/ostrel_app.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "platform/ffmpeg/ffmpeg_runner.h"
#include "support/engine_fixture.h"
#include "support/probe_media.h"

namespace {
namespace fs = std::filesystem;

fs::path TempRun() { return testing_support::MakeTempFolder("run"); }

void Make(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "left by an earlier run";
}

// Every file under the run folder, relative to it, that `kept` does not account for.
std::vector<std::string> FilesBesides(const fs::path& run, const std::regex& kept) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(run)) {
        if (!entry.is_regular_file()) continue;
        std::string relative = entry.path().lexically_relative(run).string();
        if (!std::regex_match(relative, kept)) out.push_back(relative);
    }
    return out;
}

// What any run keeps: the device's tracker configurations, the stored keys, the analytics log, the
// phone's call log (the camera screen asks for the microphone at start), the run's log and the
// scenario's screenshot.
const char* kKeptByARun = R"(persistent/[^/]+\.cfg|persistent/prefs\.json|persistent/analytics_events\.log|)"
                          R"(persistent/android_calls\.log|ostrel\.log|screenshots/camera\.png)";

class MainRoadTest : public e2e::ScreenRoadTest {};
}  // namespace

// The executable's job on a simulated device: start-up, the front camera with scripted faces, a
// mask on them, and a screenshot in which the mask covers the face in the middle of the picture.
TEST_P(MainRoadTest, MaskCoversTheTrackedFaceInTheScreenshot) {
    auto run = TempRun();
    app::RunOptions options;
    std::string error;
    ASSERT_TRUE(app::ParseRunOptions({"--run-dir", run.string(), "--screen", screen().Arg()}, options, &error)) << error;
    std::string shot = (run / "shot.png").string();
    ASSERT_TRUE(app::ParseScenario("wait-frames 3\nopen-camera front\nwait-frames 2\nmask Silver\nwait-seconds 0.3\n"
                                   "screenshot ObjectsCamera " + shot + "\nquit\n",
                                   options.scenario.emplace(), &error))
        << error;
    EXPECT_EQ(app::Run(options), 0);

    auto bytes = engine::files::ReadFile(shot, &error);
    ASSERT_TRUE(bytes) << error;
    auto image = engine::DecodeImage(*bytes);
    ASSERT_TRUE(image.ok) << image.error;
    ASSERT_EQ(image.width, screen().ShotWidth());
    ASSERT_EQ(image.height, screen().ShotHeight());
    // The silver mask is grey, the pattern behind it is saturated: the centre reads as grey.
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
        return std::array<int, 3>{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    };
    auto centre = at(image.width / 2, image.height * 17 / 32);
    int spread = std::max({centre[0], centre[1], centre[2]}) - std::min({centre[0], centre[1], centre[2]});
    EXPECT_LT(spread, 40) << centre[0] << "," << centre[1] << "," << centre[2];
    auto corner = at(5, 5);
    int cornerSpread = std::max({corner[0], corner[1], corner[2]}) - std::min({corner[0], corner[1], corner[2]});
    EXPECT_GT(cornerSpread, 60) << "the camera picture shows around the mask";
    auto log = engine::files::ReadTextFile(run / "ostrel.log", &error);
    ASSERT_TRUE(log) << error;
    EXPECT_NE(log->find("[info] screenshot of ObjectsCamera: " + shot + "\n"), std::string::npos);
    std::filesystem::remove_all(run);
}

// A run that fails leaves the whole log in the run folder, up to the error, and a capture in place
// still sees it.
TEST(MainRunRoadTest, AFailedRunLeavesItsLogEndingInTheError) {
    auto run = TempRun();
    app::RunOptions options;
    std::string error;
    ASSERT_TRUE(app::ParseRunOptions({"--run-dir", run.string(), "--screen", "360x640"}, options, &error)) << error;
    ASSERT_TRUE(app::ParseScenario("log the run is up\ntap Nowhere/Button\nquit\n", options.scenario.emplace(), &error))
        << error;
    engine::LogCapture capture;
    EXPECT_EQ(app::Run(options), 1);
    auto log = engine::files::ReadTextFile(run / "ostrel.log", &error);
    ASSERT_TRUE(log) << error;
    size_t up = log->find("[info] the run is up\n");
    size_t failed = log->find("[error] scenario line 2: cannot tap 'Nowhere/Button'\n");
    EXPECT_NE(up, std::string::npos);
    ASSERT_NE(failed, std::string::npos) << *log;
    EXPECT_LT(up, failed);
    EXPECT_TRUE(capture.Contains("cannot tap 'Nowhere/Button'"));
    std::filesystem::remove_all(run);
}

// The default run does the application's main job: the mask on the faces, a photo and a
// two-second video taken with the shutter, each saved from the editor through ffmpeg into the
// gallery album under the exported files' names. What the capture road writes on the way is gone
// afterwards, and so is what an earlier run that was ended halfway left.
TEST_P(MainRoadTest, DefaultRunSavesAPhotoAndAVideoIntoTheAlbum) {
    auto run = TempRun();
    const std::vector<fs::path> stale{
        run / "cache" / "Recordings" / "recording_1_0.mp4.part-0-0",
        run / "cache" / "Recordings" / "recording_0_0.mp4",
        run / "cache" / "input.png",
        run / "cache" / "tempdata" / "0a1b2c3d-0000-4000-8000-000000000000.jpg",
        run / "persistent" / "Recording" / "0a1b2c3d-0000-4000-8000-000000000001.png",
        run / "persistent" / "VelmorantOstrel_2020_01_01_00_00_00.png",
    };
    for (const auto& file : stale) Make(file);
    app::RunOptions options;
    std::string error;
    ASSERT_TRUE(app::ParseRunOptions({"--run-dir", run.string(), "--screen", screen().Arg()}, options, &error)) << error;
    ASSERT_EQ(app::Run(options), 0);

    std::filesystem::path photo, video;
    const std::regex name(R"(VelmorantOstrel_\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2}\.(png|mp4))");
    for (const auto& entry : std::filesystem::directory_iterator(run / "gallery" / "Velmorant")) {
        std::string file = entry.path().filename().string();
        EXPECT_TRUE(std::regex_match(file, name)) << file;
        (entry.path().extension() == ".png" ? photo : video) = entry.path();
    }
    ASSERT_FALSE(photo.empty()) << "no photo in the album";
    ASSERT_FALSE(video.empty()) << "no video in the album";

    for (const auto& file : stale) EXPECT_FALSE(fs::exists(file)) << file;
    // Besides the album results, the encoded video the sharing page still shows; the photo's page
    // was closed, and its encoded file went with it.
    std::string kept = std::string(kKeptByARun) + "|persistent/" + video.filename().string();
    for (const auto& result : {photo.filename().string(), video.filename().string()})
        kept += "|gallery/Velmorant/" + result;
    EXPECT_EQ(FilesBesides(run, std::regex(kept)), std::vector<std::string>{}) << "intermediates left behind";
    EXPECT_TRUE(fs::exists(run / "persistent" / video.filename())) << "the sharing page's video";

    // The photo: the capture frame rendered 4096 on its long side, held to 2048 by the export, with
    // the mask on the face: its middle matches the screenshot taken with the mask on, not the bare
    // picture.
    auto bytes = engine::files::ReadFile(photo, &error);
    ASSERT_TRUE(bytes) << error;
    auto image = engine::DecodeImage(*bytes);
    ASSERT_TRUE(image.ok) << image.error;
    const bool wide = screen().width > screen().height;
    EXPECT_EQ(image.width, wide ? 2048 : 1152);
    EXPECT_EQ(image.height, wide ? 1152 : 2048);
    auto shotBytes = engine::files::ReadFile(run / "screenshots" / "camera.png", &error);
    ASSERT_TRUE(shotBytes) << error;
    auto shot = engine::DecodeImage(*shotBytes);
    ASSERT_TRUE(shot.ok) << shot.error;
    auto pixel = [](const engine::DecodedImage& im, float fx, float fy) {
        int x = static_cast<int>(fx * (im.width - 1)), y = static_cast<int>(fy * (im.height - 1));
        size_t i = (static_cast<size_t>(y) * im.width + x) * 4;
        return std::array<int, 3>{im.pixels[i], im.pixels[i + 1], im.pixels[i + 2]};
    };
    // Rows on the painted face below the eyes, whose thin rings are resampled differently at the
    // photo's size.
    for (float fy : {0.4f, 0.45f, 0.5f}) {
        auto a = pixel(image, 0.5f, fy), b = pixel(shot, 0.5f, fy);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 40) << "row " << fy << " channel " << c;
    }

    // The video: about two seconds of H.264 with a sound stream, the full-screen frame's size.
    const auto [width, height] = screen().RecordingSize();
    testing_support::ExpectRecording(video, run, width, height, 2.0);

    std::filesystem::remove_all(run);
}

// An export that fails tells the user so in the pop-up, keeps the edit, and leaves nothing behind.
TEST_P(MainRoadTest, FailedExportShowsTheErrorPopUp) {
    auto run = TempRun();
    app::RunOptions options;
    std::string error;
    ASSERT_TRUE(app::ParseRunOptions({"--run-dir", run.string(), "--screen", screen().Arg()}, options, &error)) << error;
    const std::string ui = "PostprocessCanvas/PostprocessUI";
    ASSERT_TRUE(app::ParseScenario("wait-frames 2\nopen-camera front\nwait-seconds 2\n"
                                   "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\n"
                                   "wait-for " + ui + "/ControlPanel 120\n"
                                   "tap " + ui + "/Tools/AddText\ntap " + ui + "/Deselect\n"
                                   "tap " + ui + "/ControlPanel/Save/SaveButton\n"
                                   "wait-for ErrorCanvas/ErrorMessage 120\n"
                                   "wait-for " + ui + "/ControlPanel 120\nquit\n",
                                   options.scenario.emplace(), &error))
        << error;
    platform::FFmpegRunner::SetExecutablePath("/bin/false");
    int status = app::Run(options);
    platform::FFmpegRunner::SetExecutablePath({});
    EXPECT_EQ(status, 0) << "the pop-up opened and the editor stayed";
    EXPECT_FALSE(fs::exists(run / "gallery" / "Velmorant")) << "nothing was saved";
    EXPECT_EQ(FilesBesides(run, std::regex(kKeptByARun)), std::vector<std::string>{});
    std::filesystem::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, MainRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);
