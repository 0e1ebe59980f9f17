// The AR road on the loopback service: the rear camera with plane tracking in the bundled room, a
// model fetched by id, downloaded, fitted on the floor under the centre of the view and placed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <regex>
#include <string>

#include "app/e2e/e2e_support.h"
#include "app/ostrel_app.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/engine.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "engine/gfx/image_codec.h"
#include "backend/store/sticker_data.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"
#include "support/run_program.h"
#include "app/e2e/ar_road_support.h"
#include "app/e2e/picture_checks.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
namespace samples = testing_support::gltf_samples;
using ar_road::Load;
using ar_road::Picture;
using ar_road::StandingCubeArchive;

// The buttons of the model in hand.
const std::string kButtons = "ARInstantiateController/ARPlacementCanvas/Placing3DBtns";

// The loopback service offering the standing cube (packed in `work`) as model 5001; `error` says why
// it did not start.
struct CubeService {
    explicit CubeService(const fs::path& work) {
        routes.PutFile("archives/5001.zip", StandingCubeArchive(work), "application/zip");
        routes.AddMedia({.id = 5001, .title = "Cube", .archive = "archives/5001.zip"});
        started = service.Start(&error);
    }
    devservice::DevService service;
    devservice::ServiceRoutes routes{service};
    std::string error;
    bool started = false;
};

// Plays the script on a device of that screen in `device` against the service; the run's log.
std::string Play(const fs::path& device, const std::string& baseUrl, const std::string& script,
                 const e2e::ScreenSize& screen = e2e::kSmallScreen) {
    EXPECT_EQ(e2e::RunScenario(device, baseUrl, script, screen), 0);
    return e2e::Read(device / "ostrel.log");
}

class ARStripRoadTest : public e2e::ScreenRoadTest {};
}  // namespace

// On the small screen: the pixels looked at are places in the bundled room as its view frames it.
TEST(ARPlacementRoadTest, ModelFromTheServiceStandsOnTheFloorUnderTheCentre) {
    auto run = testing_support::MakeTempFolder("ar-run");
    CubeService cube(run / "package");
    ASSERT_TRUE(cube.started) << cube.error;

    const fs::path planes = run / "planes.png", held = run / "held.png", placed = run / "placed.png";
    const std::string script = "wait-frames 3\nopen-camera ar\nwait-seconds 1.5\nscreenshot ARCamera " +
                               planes.string() + "\nchoose-model 5001\n"
                               "wait-for " + kButtons + " 120\nwait-frames 3\nscreenshot ARCamera " + held.string() +
                               "\ntap " + kButtons + "/Place\nwait-frames 3\nscreenshot ARCamera " + placed.string() +
                               "\nchoose-model 999\nwait-for ErrorCanvas/ErrorMessage 120\nquit\n";
    const std::string log = Play(run / "device", cube.routes.BaseUrl(), script);
    ASSERT_FALSE(::testing::Test::HasFailure());

    std::vector<std::string> asked;
    for (const auto& r : cube.service.requests()) asked.push_back(r.method + " " + r.path);
    EXPECT_THAT(asked, ::testing::Contains("GET /api/images/5001"));
    EXPECT_THAT(asked, ::testing::Contains("GET /files/archives/5001.zip"));
    EXPECT_THAT(asked, ::testing::Contains("GET /api/images/999"));
    EXPECT_THAT(cube.routes.violations(), ::testing::IsEmpty());
    EXPECT_TRUE(fs::exists(run / "device/persistent/3DObjects/5001/object/StickerData.json"));

    // A third of the 180-pixel picture the AR camera draws (the 360-pixel screen at half scale).
    std::smatch width;
    ASSERT_TRUE(std::regex_search(log, width, std::regex(R"(ScreenWidth fitted: ([0-9.]+))"))) << log;
    EXPECT_NEAR(std::stof(width[1]), 60, 1);
    EXPECT_THAT(log, HasSubstr("AR placement: pivot-cube placed on Anchor "));
    EXPECT_THAT(log, HasSubstr(", 1 placed"));

    Picture empty = Load(planes), before = Load(held), after = Load(placed);
    ASSERT_EQ(after.image.width, 180);
    ASSERT_EQ(after.image.height, 320);
    auto differ = [](std::array<int, 3> a, std::array<int, 3> b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    // The camera picture above the floor, the table in a lighter colour than the floor, the shelf red.
    EXPECT_GT(differ(empty.at(60, 50), empty.at(60, 200)), 60);
    EXPECT_GT(differ(empty.at(150, 88), empty.at(150, 120)), 60);
    EXPECT_GT(empty.at(150, 88)[1], empty.at(150, 120)[1] + 30);
    for (const Picture* shot : {&empty, &before, &after}) EXPECT_EQ(shot->at(6, 27), (std::array<int, 3>{255, 0, 0}));
    // The cube stands under the centre of the view, held and placed alike.
    EXPECT_GT(differ(after.at(90, 150), empty.at(90, 150)), 60);
    EXPECT_LT(differ(after.at(90, 150), before.at(90, 150)), 6);
    EXPECT_GT(differ(after.at(90, 150), after.at(30, 150)), 60);
    // Placed, the floor shows the shadow: the plain look, white at 0.6 over the picture, is at least
    // 153 in every channel without it (the new look's colour comes with the next plane change).
    for (int channel : after.at(90, 300)) EXPECT_LT(channel, 150);
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

// The content strip on a fresh run folder: the defaults seeded, the masks row in within a second
// with the user's mask first, a model in hand removed by back, and the chosen model first in the
// stored list that the next run loads.
TEST_P(ARStripRoadTest, TheStripAndTheRecentlyUsedListsOverTwoRuns) {
    auto run = testing_support::MakeTempFolder("strip-run");
    CubeService cube(run / "package");
    ASSERT_TRUE(cube.started) << cube.error;
    const fs::path persistent = run / "device/persistent";
    fs::create_directories(persistent / "LocalMasks/88");
    ASSERT_TRUE(engine::files::WriteFileAtomic(persistent / "LocalMasks/88/maskData.json", std::string_view("{}")));

    const std::string strip = "ComplexRecordingPanel/ContentStrip/";
    auto play = [&](const std::string& script) { return Play(run / "device", cube.routes.BaseUrl(), script, screen()); };
    const std::string log = play("wait-frames 3\ntap " + strip + "MainButtons/Masks\nwait-seconds 0.95\nlog masks shown?\n"
                                 "tap " + strip + "Back\nwait-seconds 1\nopen-camera ar\nwait-seconds 1.5\ntap " + strip +
                                 "MainButtons/Objects\nwait-seconds 1\nchoose-model 5001\nwait-for " + kButtons +
                                 " 30\nlog in hand\ntap " +
                                 strip + "Back\nwait-frames 3\nquit\n");
    for (const char* folder : {"3DObjects/7001", "3DObjects/7003", "Avatars/Bodies/7102", "Avatars/Heads/7201",
                               "Avatars/Animations/7301", "LocalMasks/1001"})
        EXPECT_TRUE(fs::is_directory(persistent / folder)) << folder;
    const auto masksIn = log.find("Content row in: 1"), deadline = log.find("masks shown?");
    ASSERT_NE(masksIn, std::string::npos) << log;
    EXPECT_LT(masksIn, deadline);
    EXPECT_THAT(log, HasSubstr("RC shown: 88 1001 1002 1003"));
    EXPECT_THAT(log.substr(log.find("in hand")), HasSubstr("Model Removed received"));

    engine::Paths::Configure(persistent, run / "device/cache", run / "device/streaming");
    engine::Prefs::ResetForRestart();
    EXPECT_EQ(engine::Prefs::GetString("7001"), "100");
    EXPECT_EQ(engine::Prefs::GetString("1003"), "998");
    EXPECT_THAT(engine::Prefs::GetString("LastUsedObject"), ::testing::StartsWith(R"({"items":[{"id":5001,)"));

    const std::string second = play("wait-frames 3\nquit\n");
    EXPECT_THAT(second, HasSubstr("Recently used LastUsedObject: 4, first 5001"));
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, ARStripRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);

namespace {
// The AR road up to a placed cube, then `capture` (taking a photo or a video) and saving it (a video's
// first Save opens the choice of video or GIF); the saved file's picture (a video's frame at `at`) is
// checked against the AR camera's screenshot taken before.
// It shows the room's picture with the placed cube and the planes over it, not the objects on white.
void ExpectSavedPictureHoldsTheRoom(const std::string& name, const std::string& capture, const char* extension,
                                    int saveTaps, const char* at = nullptr) {
    auto run = testing_support::MakeTempFolder(name);
    CubeService cube(run / "package");
    ASSERT_TRUE(cube.started) << cube.error;

    const std::string editor = "PostprocessCanvas/PostprocessUI/ControlPanel";
    const fs::path screen = run / "screen.png";
    std::string script = "wait-frames 3\nopen-camera ar\nwait-seconds 1.5\nchoose-model 5001\nwait-for " +
                         kButtons + " 120\nwait-frames 3\ntap " + kButtons + "/Place\nwait-gone " + kButtons +
                         " 120\nwait-frames 3\nscreenshot ARCamera " + screen.string() + "\n" + capture +
                         "wait-for " + editor + " 120\n";
    for (int i = 0; i < saveTaps; ++i) script += "tap " + editor + "/Save/SaveButton\n";
    script += "wait-shared 120\nquit\n";
    const std::string log = Play(run / "device", cube.routes.BaseUrl(), script);
    ASSERT_FALSE(::testing::Test::HasFailure()) << log;

    fs::path saved;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(run / "device/gallery/Velmorant", ec))
        if (entry.path().extension() == extension) saved = entry.path();
    ASSERT_FALSE(saved.empty()) << "nothing in the album\n" << log;
    if (at) {
        const auto ffmpeg = testing_support::FindOnPath("ffmpeg");
        ASSERT_TRUE(ffmpeg) << "ffmpeg";
        const fs::path frame = run / "frame.png";
        ASSERT_EQ(testing_support::RunProgram(*ffmpeg, {"-y", "-v", "error", "-ss", at, "-i", saved.string(),
                                                        "-frames:v", "1", frame.string()}),
                  0);
        saved = frame;
    }
    Picture shown = Load(screen);
    const engine::DecodedImage photo = e2e::LoadPicture(saved);
    ASSERT_EQ(shown.image.width, 180);
    ASSERT_GT(photo.width, 180);
    const size_t channels = photo.pixels.size() / (static_cast<size_t>(photo.width) * photo.height);
    ASSERT_GE(channels, 3u);
    // The picture is the screen's view at its own scale, cut to the capture frame around the middle;
    // (x, y) on the screen from its top-left, the decoded rows from the bottom.
    const float scale = static_cast<float>(photo.width) / 180.f;
    const float top = (320.f - static_cast<float>(photo.height) / scale) / 2;
    auto inPhoto = [&](int x, int y) {
        const int px = static_cast<int>((x + 0.5f) * scale);
        const int py = std::clamp(static_cast<int>((y + 0.5f - top) * scale), 0, photo.height - 1);
        const uint8_t* p = &photo.pixels[(static_cast<size_t>(photo.height - 1 - py) * photo.width + px) * channels];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto differ = [](std::array<int, 3> a, std::array<int, 3> b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    // The red shelf, the wall above the floor and the cube under the centre, as on the screen.
    EXPECT_EQ(shown.at(6, 27), (std::array<int, 3>{255, 0, 0}));
    EXPECT_LT(differ(inPhoto(6, 27), {255, 0, 0}), 60);
    EXPECT_GT(differ(inPhoto(60, 50), inPhoto(60, 200)), 60);
    EXPECT_GT(differ(inPhoto(90, 150), inPhoto(30, 150)), 60);
    // Over the whole view the picture and the screen agree in red and green (a white background would
    // differ nearly everywhere); the camera picture's blue changes from frame to frame.
    int close = 0, looked = 0;
    for (int y = static_cast<int>(top) + 5; y < 320 - static_cast<int>(top) - 5; y += 10)
        for (int x = 5; x < 180; x += 10, ++looked) {
            std::array<int, 3> picture = inPhoto(x, y), screenPixel = shown.at(x, y);
            picture[2] = screenPixel[2] = 0;
            if (differ(picture, screenPixel) < 45) ++close;
        }
    EXPECT_GT(close, looked * 9 / 10) << close << " of " << looked;
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

const std::string kShutter = "ComplexRecordingPanel/Shutter/Track/RecordingButton";
}  // namespace

TEST(ARPlacementRoadTest, PhotoHoldsTheRoomBehindThePlacedModel) {
    ExpectSavedPictureHoldsTheRoom("ar-photo-run", "tap " + kShutter + "\n", ".jpg", 1);
}

// Held, the shutter records a video: its frames show the room as the photo does.
TEST(ARPlacementRoadTest, VideoHoldsTheRoomBehindThePlacedModel) {
    ExpectSavedPictureHoldsTheRoom("ar-video-run", "press " + kShutter + "\nwait-seconds 2\nrelease\n", ".mp4", 2, "0.5");
}
