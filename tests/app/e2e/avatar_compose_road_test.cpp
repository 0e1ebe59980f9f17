// A composed avatar on the flat view: stored body 9101 (headless) waits for a head (Place is
// refused), stored head 7001 goes on its neck with its hair, skin colour and eyes, and Place hands
// the avatar to the placer and back to the composer for editing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "engine/data/files.h"
#include "support/avatar_body_samples.h"
#include "support/avatar_compose_samples.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;
namespace compose = testing_support::avatar_compose;
using ::testing::HasSubstr;

// The iris blue and the skin (E0B49A) as lit on the stage.
bool Iris(const uint8_t* p) { return p[2] > p[0] + 60 && p[2] > p[1] + 30; }
bool Skin(const uint8_t* p) { return p[0] > p[2] + 40 && p[0] > p[1] + 15 && p[1] > p[2] + 10; }

class AvatarComposeRoadTest : public e2e::ScreenRoadTest {};

TEST_P(AvatarComposeRoadTest, AHeadlessBodyTakesAStoredHeadAndIsHandedToThePlacer) {
    auto run = testing_support::MakeTempFolder("avatar-compose");
    const fs::path device = run / "device", persistent = device / "persistent";
    std::string error;
    ASSERT_TRUE(compose::StoreHeadlessBody(persistent, &error)) << error;
    ASSERT_TRUE(compose::StoreHead(persistent, &error)) << error;
    const std::string panel = "ComplexRecordingPanel/AvatarControllPanel";
    const fs::path composed = run / "composed.png", overlay = run / "screen.png";
    const std::string script = "open-camera front\nside-panel avatars\nchoose-avatar body 9101\nwait-for " + panel +
                               " 120\ntap " + panel + "/AvatarButtons/PlaceAvatar\nwait-for ErrorCanvas/ErrorMessage 30\n"  // "Attach head to continue."
                               "choose-avatar head 7001\nwait-seconds 1\nscreenshot AvatarsCamera " + composed.string() +
                               "\nscreenshot-ui ObjectsCamera " + overlay.string() + "\ncheck-interface avatar-compose\ntap " + panel +
                               "/AvatarButtons/PlaceAvatar\nwait-frames 3\nquit\n";
    ASSERT_EQ(e2e::RunScenario(device, "", script, screen()), 0) << e2e::Read(device / "ostrel.log");
    const std::string log = e2e::Read(device / "ostrel.log");

    EXPECT_THAT(log, HasSubstr("animationBSv2 Loaded in: "));
    EXPECT_THAT(log, HasSubstr("BaseFace prcessed in: "));
    EXPECT_THAT(log, HasSubstr("AvatarComposer: state avatarComplited"));
    EXPECT_THAT(log, HasSubstr("AvatarComposer: placing the avatar"));
    EXPECT_THAT(log, ::testing::Not(HasSubstr("cannot read")));
    for (const char* file : {"animationBSv2.vlbs", "AccBoneMappingv1.abmap"}) EXPECT_TRUE(fs::exists(persistent / file)) << file;

    const auto picture = e2e::LoadPicture(composed);
    EXPECT_GT(e2e::SpotOf(picture, [](int, int, const uint8_t* p) { return Iris(p); }).count, 4u) << log;
    EXPECT_GT(e2e::SpotOf(picture, [](int, int, const uint8_t* p) { return Skin(p); }).count, 400u);
}

INSTANTIATE_TEST_SUITE_P(Screens, AvatarComposeRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);

// Where the composed avatar goes: the camera mode and its placer's buttons.
struct PlacingMode {
    const char* name;
    const char* camera;
    const char* buttons;
    const char* place;
    const char* view;  // the camera that draws the room
};
constexpr PlacingMode kModes[] = {
    {"AR", "ar", "ARInstantiateController/ARPlacementCanvas/Placing3DBtns", "Place", "ARCamera"},
    {"Flat", "front", "ObjectPlacingIn2DManager/FlatPlacingCanvas/PlacingPanel", "Save", "ObjectsCamera"}};

size_t After(const std::string& log, const std::string& mark, const std::string& what) {
    const size_t at = log.find(mark);
    return at == std::string::npos ? std::string::npos : log.find(what, at);
}

void PrintTo(const PlacingMode& mode, std::ostream* out) { *out << mode.name; }

class AvatarServiceRoadTest : public ::testing::TestWithParam<PlacingMode> {};

// Parts from the service: body 9101 and animation 8001 downloaded, stored head 7001 attached,
// animated from the side panel and placed; a head archive without its configuration (7002)
// is refused, and an animation still downloading when the avatar is placed (8002) is dropped.
TEST_P(AvatarServiceRoadTest, DownloadedPartsAreComposedAnimatedAndPlaced) {
    const PlacingMode& mode = GetParam();
    auto run = testing_support::MakeTempFolder("avatar-service");
    const fs::path made = run / "made", device = run / "device", persistent = device / "persistent";
    std::string error;
    ASSERT_TRUE(compose::StoreHeadlessBody(made, &error)) << error;
    ASSERT_TRUE(testing_support::avatar_bodies::StoreSamples(made, &error)) << error;
    ASSERT_TRUE(engine::files::CreateFolders(made / "Avatars" / "Heads" / "7002" / "object", &error)) << error;
    ASSERT_TRUE(engine::files::WriteFileAtomic(made / "Avatars" / "Heads" / "7002" / "object" / "diffuse.png",
                                               compose::PlainPng(engine::Color::white), &error)) << error;
    ASSERT_TRUE(compose::StoreHead(persistent, &error)) << error;

    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    const struct {
        int64_t id;
        const char* kind;
        fs::path folder;
    } parts[] = {{9101, "body", made / "Avatars" / "Bodies" / "9101"},
                 {8001, "avatar_animation", made / "Avatars" / "Animations" / "8001"},
                 {8002, "avatar_animation", made / "Avatars" / "Animations" / "8001"},
                 {7002, "head", made / "Avatars" / "Heads" / "7002"}};
    for (const auto& part : parts) {
        const std::string id = std::to_string(part.id);
        auto zip = engine::ZipArchive::PackFolder(part.folder, run / (id + ".zip"));
        ASSERT_TRUE(zip) << zip.error;
        routes.PutFile("archives/" + id + ".zip", engine::files::ReadTextFile(run / (id + ".zip")).value_or(""), "application/zip");
        routes.AddAvatar({.id = part.id, .title = id, .componentType = part.kind, .archive = "archives/" + id + ".zip"});
    }
    ASSERT_TRUE(service.Start(&error)) << error;

    const std::string panel = "ComplexRecordingPanel/AvatarControllPanel", place = panel + "/AvatarButtons/PlaceAvatar";
    const std::string head = "AvatarStageTemplate(Clone)/HeadTemplate(Clone)";
    const std::string loading = "ComplexRecordingController/LoadingPanel", popup = "ErrorCanvas/ErrorMessage";
    const std::string buttons = mode.buttons;
    const fs::path shots = run / "shots", stalled = run / "stalled", released = shots / "late-placed.png";
    auto shot = [&](const char* camera, const char* name) {
        return std::string("wait-frames 3\nscreenshot ") + camera + " " + (shots / name).string() + "\n";
    };
    const std::string script =
        std::string("open-camera ") + mode.camera + "\nwait-seconds 1.5\nside-panel avatars\nwait-frames 2\n"
        // Downloaded, composed, waiting for a head.
        "choose-avatar body 9101\nwait-for " + panel + " 120\nwait-idle 120\nwait-gone " + loading + " 120\n"
        "tap " + place + "\nwait-for " + popup + " 30\nlog road: refused headless\n"
        // The stored head, with its hair.
        "choose-avatar head 7001\nwait-for " + head + "/hair 120\nwait-frames 3\n" + shot("AvatarsCamera", "composed.png") +
        // Animated from the side panel.
        "tap ComplexRecordingPanel/SidePanel/Animate\nwait-for ComplexRecordingPanel/Carousel/AnimationsPanel 30\n"
        "choose-avatar animation 8001\nwait-file " + (persistent / "Avatars/Animations/8001/armup.vlfanim").string() +
        " 120\nwait-idle 120\nwait-gone " + loading + " 120\nwait-seconds 1.5\n" + shot("AvatarsCamera", "animated.png") +
        // Handed to the placer, then placed.
        "tap " + place + "\nwait-for " + buttons + " 120\n" + shot(mode.view, "held.png") +
        "tap " + buttons + "/" + mode.place + "\nwait-gone " + buttons + " 120\n" + shot(mode.view, "placed.png") +
        "log road: first placed\n"
        // A head archive without its configuration.
        "choose-avatar body 9101\nwait-for " + panel + " 120\nwait-gone " + popup + " 30\n"
        "choose-avatar head 7002\nwait-idle 120\nwait-for " + popup + " 30\nwait-gone " + loading + " 120\n"
        "tap " + place + "\nwait-frames 3\nlog road: refused 7002\n"
        // An animation still on its way when the avatar is placed.
        "choose-avatar head 7001\nwait-for " + head + "/hair 120\nwait-frames 3\n"
        "log road: stalling\nscreenshot AvatarsCamera " + (shots / "stall.png").string() + "\nwait-file " + stalled.string() +
        " 120\nchoose-avatar animation 8002\nwait-for " + loading + " 120\n"
        "tap " + place + "\nwait-for " + buttons + " 120\ntap " + buttons + "/" + mode.place + "\nwait-gone " + buttons +
        " 120\nlog road: early placed\n" + shot(mode.view, "late-placed.png") +
        "wait-gone " + loading + " 120\nwait-idle 120\nwait-file " + (persistent / "Avatars/Animations/8002/armup.vlfanim").string() +
        " 120\nwait-frames 5\nquit\n";
    // The 8002 archive is held from the stall mark until the avatar has been placed.
    std::atomic<bool> ended = false;
    std::thread release([&] {
        while (!ended && !fs::exists(shots / "stall.png")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        routes.SetFault("GET", "files/*", devservice::Fault::Stall());
        std::string ignored;
        engine::files::WriteFileAtomic(stalled, std::string_view("held"), &ignored);
        while (!ended && !fs::exists(released)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        routes.SetFault("GET", "files/*", devservice::Fault{});
        service.ReleaseStalls();
    });
    const int exit = e2e::RunScenario(device, routes.BaseUrl(), script, e2e::kScreens[1]);
    ended = true;
    release.join();
    const std::string log = e2e::Read(device / "ostrel.log");
    ASSERT_EQ(exit, 0) << log;

    std::vector<std::string> asked;
    for (const auto& r : service.requests()) asked.push_back(r.method + " " + r.path);
    for (const char* request : {"GET /api/avatar/9101", "GET /files/archives/9101.zip", "GET /api/avatar/8001",
                                "GET /files/archives/8001.zip", "GET /api/avatar/7002", "GET /api/avatar/8002"})
        EXPECT_THAT(asked, ::testing::Contains(request));
    EXPECT_TRUE(fs::exists(persistent / "Avatars/Bodies/9101/object/BodyData.json"));
    EXPECT_FALSE(fs::exists(persistent / "Avatars/Heads/7002/object/diffuse.png")) << "the refused archive is not unpacked";
    for (const char* file : {"animationBSv2.vlbs", "AccBoneMappingv1.abmap"}) EXPECT_TRUE(fs::exists(persistent / file)) << file;
    EXPECT_THAT(log, HasSubstr("animationBSv2 Loaded in: "));
    EXPECT_THAT(log, HasSubstr("BaseFace prcessed in: "));
    EXPECT_THAT(log, HasSubstr("not an avatar head archive"));
    EXPECT_THAT(log, HasSubstr("AvatarComposer: placing the avatar, box collider at (0, 0.8, 0) size (1, 1, 1), on ARObject"));
    if (std::string(mode.camera) == "ar") EXPECT_THAT(log, ::testing::ContainsRegex("AR placement: .* placed on Anchor"));
    // Placed once per head attached, never on the refused taps; placement ends in state none.
    const std::string placing = "AvatarComposer: placing the avatar";
    const size_t first = log.find(placing), second = log.find(placing, first + 1);
    EXPECT_GT(first, log.find("road: refused headless"));
    EXPECT_LT(first, log.find("road: first placed"));
    EXPECT_NE(After(log, placing, "AvatarComposer: state none"), std::string::npos);
    EXPECT_LT(log.find("road: refused 7002"), log.find("road: stalling"));
    EXPECT_GT(second, log.find("road: stalling")) << "not on the tap refused without head 7002";
    EXPECT_LT(second, log.find("road: early placed"));
    // The late animation plays nowhere: nothing starts playing after the early placing.
    EXPECT_EQ(After(log, "road: early placed", "] Loaded: "), std::string::npos) << log;

    const auto composed = e2e::LoadPicture(shots / "composed.png");
    EXPECT_GT(e2e::SpotOf(composed, [](int, int, const uint8_t* p) { return Iris(p); }).count, 4u);
    EXPECT_GT(e2e::SpotOf(composed, [](int, int, const uint8_t* p) { return Skin(p); }).count, 400u);
    const auto animated = e2e::LoadPicture(shots / "animated.png");
    EXPECT_GT(e2e::ChangedSpot(composed, animated, 60).count, 200u) << "the recording moves the avatar";
    const auto held = e2e::LoadPicture(shots / "held.png"), placed = e2e::LoadPicture(shots / "placed.png");
    if (std::string(mode.camera) == "ar") {
        EXPECT_GT(e2e::SpotOf(held, [](int, int, const uint8_t* p) { return Skin(p); }).count, 20u) << "the avatar in the room";
        EXPECT_GT(e2e::SpotOf(placed, [](int, int, const uint8_t* p) { return Skin(p); }).count, 20u);
    }
    EXPECT_THAT(routes.violations(), ::testing::IsEmpty());
    service.Stop();
    if (!::testing::Test::HasFailure() && !std::getenv("OSTREL_KEEP_RUN")) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Modes, AvatarServiceRoadTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<PlacingMode>& info) { return std::string(info.param.name); });

}  // namespace
