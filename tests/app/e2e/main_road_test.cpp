#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <regex>

#include "app/ostrel_app.h"
#include "engine/core/asset.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "support/engine_fixture.h"
#include "support/probe_media.h"

namespace {
std::filesystem::path TempRun() { return testing_support::MakeTempFolder("run"); }
}  // namespace

// The executable's job on a simulated device: start-up, the front camera with scripted faces, a
// mask on them, and a screenshot in which the mask covers the face in the middle of the picture.
TEST(MainRoadTest, MaskCoversTheTrackedFaceInTheScreenshot) {
    auto run = TempRun();
    app::RunOptions options;
    std::string error;
    ASSERT_TRUE(app::ParseRunOptions({"--run-dir", run.string(), "--screen", "360x640"}, options, &error)) << error;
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
    ASSERT_EQ(image.width, 180);
    ASSERT_EQ(image.height, 320);
    // The silver mask is grey, the pattern behind it is saturated: the centre reads as grey.
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
        return std::array<int, 3>{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    };
    auto centre = at(90, 170);
    int spread = std::max({centre[0], centre[1], centre[2]}) - std::min({centre[0], centre[1], centre[2]});
    EXPECT_LT(spread, 40) << centre[0] << "," << centre[1] << "," << centre[2];
    auto corner = at(5, 5);
    int cornerSpread = std::max({corner[0], corner[1], corner[2]}) - std::min({corner[0], corner[1], corner[2]});
    EXPECT_GT(cornerSpread, 60) << "the camera picture shows around the mask";
    std::filesystem::remove_all(run);
}

// The default run does the application's main job: the mask on the faces, a photo and a
// two-second video taken with the shutter, each saved from the editor through ffmpeg into the
// gallery album under the exported files' names.
TEST(MainRoadTest, DefaultRunSavesAPhotoAndAVideoIntoTheAlbum) {
    auto run = TempRun();
    app::RunOptions options;
    std::string error;
    ASSERT_TRUE(app::ParseRunOptions({"--run-dir", run.string(), "--screen", "360x640"}, options, &error)) << error;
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

    // The photo: the capture frame rendered 4096 high, held to 2048 by the export, with the mask on
    // the face: its middle matches the screenshot taken with the mask on, not the bare picture.
    auto bytes = engine::files::ReadFile(photo, &error);
    ASSERT_TRUE(bytes) << error;
    auto image = engine::DecodeImage(*bytes);
    ASSERT_TRUE(image.ok) << image.error;
    EXPECT_EQ(image.width, 1152);
    EXPECT_EQ(image.height, 2048);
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

    // The video: about two seconds of H.264 with a sound stream; a screen of 640 pixels records
    // with the long side 1080, 608 x 1080 for the full-screen frame.
    auto probe = testing_support::ProbeMedia(video, run);
    ASSERT_TRUE(probe.is_object()) << "ffprobe cannot read " << video;
    std::string kinds;
    for (const auto& stream : probe["streams"]) {
        kinds += stream.value("codec_type", "") + " ";
        if (stream.value("codec_type", "") == "video") {
            EXPECT_EQ(stream.value("codec_name", ""), "h264");
            EXPECT_EQ(stream.value("width", 0), 608);
            EXPECT_EQ(stream.value("height", 0), 1080);
        }
    }
    EXPECT_EQ(kinds, "video audio ");
    EXPECT_NEAR(std::stod(probe["format"].value("duration", "0")), 2.0, 0.25);
    std::filesystem::remove_all(run);
}
