#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/e2e/e2e_support.h"
#include "app/ostrel_app.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture2d.h"
#include "support/engine_fixture.h"
#include "support/probe_media.h"
#include "support/run_program.h"

namespace {
namespace fs = std::filesystem;

const std::string kUi = "PostprocessCanvas/PostprocessUI";
const std::string kPicker = "PostprocessCanvas/StickerPicker/PickerPanel";

fs::path FindFile(const fs::path& root, const std::string& name) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
        if (it->path().filename() == name) return it->path();
    return {};
}

// The queries of the service's sticker searches, in arrival order.
std::vector<std::string> Searches(const devservice::DevService& service) {
    std::vector<std::string> out;
    for (const auto& r : service.requests())
        if (r.path == "/api/images") out.push_back(r.target.substr(std::string("/api/images?").size()));
    return out;
}

// Pixels of a screenshot near one colour, within `half` pixels of its centre (all for -1).
int CountColour(const fs::path& png, int r, int g, int b, int half = -1) {
    auto bytes = engine::files::ReadFile(png);
    if (!bytes) return -1;
    auto image = engine::DecodeImage(*bytes);
    if (!image.ok) return -1;
    const size_t channels = image.pixels.size() / (static_cast<size_t>(image.width) * image.height);
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (half >= 0 && (std::abs(x - image.width / 2) > half || std::abs(y - image.height / 2) > half))
                continue;
            const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * channels];
            n += std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
        }
    return n;
}

class StickerPickerRoadTest : public e2e::ScreenRoadTest {};
class StickerSearchRoadTest : public e2e::ScreenRoadTest {};
}  // namespace

// A user opens the picker on a photo, types "cat", taps the first sticker and saves; the next run on
// the same folder lists that sticker first in the recent row's file.
TEST_P(StickerSearchRoadTest, TypedSearchPickAndRecentRowAcrossRuns) {
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    {
        engine::Engine scratch;  // textures need an engine
        auto& picture = engine::AssetStore::Create<engine::Texture2D>(16, 16);
        picture.Apply();
        auto png = engine::EncodeToPNG(picture);
        routes.PutFile("p.png", std::string(png.begin(), png.end()), "image/png");
    }
    for (int i = 0; i < 3; ++i)
        routes.AddSticker({.id = 70 + i, .title = "cat", .type = "sticker", .provider = "velmorant", .image = "p.png"});
    routes.AddSticker({.id = 5, .title = "love", .type = "sticker", .provider = "velmorant", .image = "p.png"});

    auto run = testing_support::MakeTempFolder("picker-run");
    auto runOnce = [&](const std::string& script) {
        ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), script, screen()), 0) << e2e::Read(run / "ostrel.log");
    };
    const std::string toEditor =
        "wait-frames 2\nopen-camera front\nwait-seconds 2\n"
        "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\n"
        "wait-for " + kUi + "/ControlPanel 120\n"
        "tap " + kUi + "/Tools/AddSticker\nwait-seconds 2\n";
    // The typed search goes out once typing has paused; its answer fills the grid.
    runOnce(toEditor + "tap " + kPicker + "/Search\nwait-frames 2\ntype cat\nwait-seconds 1\nwait-idle 120\nwait-frames 3\n"
            "tap " + kPicker + "/Grids/StickersGrid/Content/StickerCell(Clone)\nwait-seconds 2\n"
            "wait-for " + kUi + "/Deselect 120\ntap " + kUi + "/Deselect\n"
            "tap " + kUi + "/ControlPanel/Save/SaveButton\nwait-shared 120\nquit\n");

    const std::vector<std::string> searches = Searches(service);
    ASSERT_FALSE(searches.empty());
    EXPECT_NE(searches.front().find("q=love"), std::string::npos) << "opens with the default search";
    EXPECT_NE(searches.back().find("q=cat"), std::string::npos);
    const fs::path recent = FindFile(run, "recentStickers.json");
    ASSERT_FALSE(recent.empty()) << "the pick was recorded";
    auto text = engine::files::ReadTextFile(recent);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind("{\"collection\":[{\"id\":70,", 0), 0u) << *text;

    // The next run reads it back (and writes it unchanged).
    runOnce(toEditor + "wait-seconds 1\nquit\n");
    EXPECT_EQ(engine::files::ReadTextFile(recent).value_or(""), *text);
    EXPECT_TRUE(routes.violations().empty());
    service.Stop();
}

// GIF mode lists our GIFs, then the GIF provider's; for a query we have no GIF of only the provider's
// page 1 is asked. A tap on a GIF adds an animated element that plays in the editor (its colours
// change between shots), and saving gives a video of more than one frame.
TEST_P(StickerPickerRoadTest, GifModeListsGifsAndAPickedGifPlaysAndSavesAsAVideo) {
    auto run = testing_support::MakeTempFolder("picker-gif-run");
    const auto ffmpeg = testing_support::FindOnPath("ffmpeg");
    ASSERT_TRUE(ffmpeg) << "ffmpeg";
    // Magenta for half a second, then yellow: colours the camera picture does not show.
    const std::string colours =
        "color=c=0xFF00FF:s=96x96:r=10:d=0.5[a];color=c=0xFFFF00:s=96x96:r=10:d=0.5[b];[a][b]concat=n=2:v=1";
    const fs::path gif = run / "g.gif", mp4 = run / "g.mp4";
    ASSERT_EQ(testing_support::RunProgram(*ffmpeg, {"-y", "-v", "error", "-f", "lavfi", "-i", colours, gif.string()}),
              0);
    ASSERT_EQ(testing_support::RunProgram(*ffmpeg, {"-y", "-v", "error", "-f", "lavfi", "-i", colours, "-pix_fmt",
                                                    "yuv420p", mp4.string()}),
              0);
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    routes.PutFile("g.gif", engine::files::ReadTextFile(gif).value_or(""), "image/gif");
    routes.PutFile("g.mp4", engine::files::ReadTextFile(mp4).value_or(""), "video/mp4");
    const devservice::StickerItem animated{
        .type = "gif", .image = "g.gif", .animated = true, .video = "g.mp4", .width = 96, .height = 96};
    auto add = [&](int64_t id, const std::string& title, const std::string& provider) {
        auto item = animated;
        item.id = id;
        item.title = title;
        item.provider = provider;
        routes.AddSticker(item);
    };
    add(300, "love", "velmorant");
    add(400, "love", "giphy");
    add(500, "cat", "giphy");

    // Lengths and areas on the screen, from those on a 720-pixel-wide one.
    const double scale = screen().width / 720.0;
    auto shot = [&](const std::string& name) {
        return "screenshot PostprocessCamera " + (run / (name + ".png")).string() + "\n";
    };
    const std::string save = kUi + "/ControlPanel/Save/SaveButton";
    std::string plays;
    for (int i = 0; i < 4; ++i) plays += shot("playing" + std::to_string(i)) + "wait-seconds 0.25\n";
    const std::string script =
        "wait-frames 2\nopen-camera front\nwait-seconds 2\n"
        "tap ComplexRecordingPanel/Shutter/Track/RecordingButton\n"
        "wait-for " + kUi + "/ControlPanel 120\n"
        "tap " + kUi + "/Tools/AddSticker\nwait-seconds 2\n"
        "drag " + kPicker + "/HandleArea 0 " + std::to_string(screen().height * 5 / 16) + "\nwait-seconds 2\n"
        "tap " + kPicker + "/ModeRow/Gifs\nwait-seconds 1\nwait-idle 120\nwait-seconds 1\n" + shot("gifs") +
        "tap " + kPicker + "/Search\nwait-frames 2\ntype cat\nwait-seconds 1\nwait-idle 120\nwait-seconds 1\n"
        "tap " + kPicker + "/Grids/GifsGrid/Content/StickerCell(Clone)\nwait-seconds 2\n" + plays +
        "wait-for " + kUi + "/Deselect 120\ntap " + kUi + "/Deselect\n"
        // The first tap opens the choice of video or GIF (video is chosen), the second saves.
        "tap " + save + "\ntap " + save + "\nwait-shared 120\nquit\n";
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), script, screen()), 0) << e2e::Read(run / "ostrel.log");
    service.Stop();
    EXPECT_TRUE(routes.violations().empty());

    std::vector<std::string> gifSearches;
    for (const auto& q : Searches(service))
        if (q.find("type=gif") != std::string::npos) gifSearches.push_back(q);
    EXPECT_EQ(gifSearches, (std::vector<std::string>{"page=1&q=love&type=gif&provider=velmorant",
                                                     "page=1&q=love&type=gif&provider=giphy",
                                                     "page=1&q=cat&type=gif&provider=velmorant",
                                                     "page=1&q=cat&type=gif&provider=giphy"}));
    EXPECT_GT(CountColour(run / "gifs.png", 255, 0, 255) + CountColour(run / "gifs.png", 255, 255, 0),
              2000 * scale * scale)
        << "the GIF grid shows its previews";

    // The element, at the screen's centre, changes colour as the clock runs: magenta in some shots,
    // yellow in others.
    int magenta = 0, yellow = 0;
    const int half = static_cast<int>(50 * scale);
    const double filled = 8000 * scale * scale;
    for (int i = 0; i < 4; ++i) {
        const fs::path png = run / ("playing" + std::to_string(i) + ".png");
        magenta += CountColour(png, 255, 0, 255, half) > filled;
        yellow += CountColour(png, 255, 255, 0, half) > filled;
    }
    EXPECT_GT(magenta, 0);
    EXPECT_GT(yellow, 0);
    EXPECT_TRUE(FindFile(run, "recentStickers.json").empty()) << "a GIF pick is not recorded as recent";

    fs::path video;
    for (const auto& entry : fs::directory_iterator(run / "gallery" / "Velmorant"))
        if (entry.path().extension() == ".mp4") video = entry.path();
    ASSERT_FALSE(video.empty()) << "no video in the album";
    auto probe = testing_support::ProbeMedia(video, run);
    ASSERT_TRUE(probe.is_object()) << "ffprobe cannot read " << video;
    int frames = 0;
    for (const auto& stream : probe["streams"])
        if (stream.value("codec_type", "") == "video") frames = std::stoi(stream.value("nb_frames", "0"));
    EXPECT_GT(frames, 1);
    EXPECT_EQ(testing_support::RunProgram(*ffmpeg, {"-v", "error", "-i", video.string(), "-f", "null", "-"}), 0)
        << "the video decodes";
    fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, StickerPickerRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);
// Upright only: on a screen on its side the sticker grid's first cell lies below the screen's bottom edge.
INSTANTIATE_TEST_SUITE_P(Screens, StickerSearchRoadTest, ::testing::ValuesIn(e2e::kPortraitScreens), e2e::ScreenName);
