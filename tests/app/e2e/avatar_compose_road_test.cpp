// A composed avatar on the flat view: stored body 9101 (headless) waits for a head (Place is
// refused), stored head 7001 goes on its neck with its hair, skin colour and eyes, and Place hands
// the avatar to the placer and back to the composer for editing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <regex>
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

// The stored head's tile in the carousel's row of heads, and the head on the stage.
const std::string kHeadTile = "ComplexRecordingPanel/Carousel/Heads/7001";
const std::string kHead = "AvatarStageTemplate(Clone)/HeadTemplate(Clone)";

class AvatarComposeRoadTest : public e2e::ScreenRoadTest {};

TEST_P(AvatarComposeRoadTest, AHeadlessBodyTakesAStoredHeadAndIsHandedToThePlacer) {
    auto run = testing_support::MakeTempFolder("avatar-compose");
    const fs::path device = run / "device", persistent = device / "persistent";
    std::string error;
    ASSERT_TRUE(compose::StoreHeadlessBody(persistent, &error)) << error;
    ASSERT_TRUE(compose::StoreHead(persistent, &error)) << error;
    const std::string panel = "ComplexRecordingPanel/AvatarControllPanel";
    const fs::path composed = run / "composed.png", overlay = run / "screen.png";
    const std::string script = "open-camera front\nwait-seconds 2.5\nside-panel avatars\nchoose-avatar body 9101\nwait-for " + panel +
                               " 120\ntap " + panel + "/AvatarButtons/PlaceAvatar\nwait-for ErrorCanvas/ErrorMessage 30\n"  // "Attach head to continue."
                               "wait-for " + kHeadTile + " 30\ntap " + kHeadTile + "\nwait-for " + kHead + "/hair 120\nwait-frames 3\n"
                               "screenshot AvatarsCamera " + composed.string() +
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

// Parts from the service: body 9101 and animation 8001 downloaded and opened from the library,
// stored head 7001 attached from the row of heads, animated from the side panel and placed; a head archive without its configuration (7002)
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
    const std::string head = kHead;
    const std::string loading = "ComplexRecordingController/LoadingPanel", popup = "ErrorCanvas/ErrorMessage";
    const std::string buttons = mode.buttons;
    const fs::path shots = run / "shots", stalled = run / "stalled", released = shots / "late-placed.png";
    auto shot = [&](const char* camera, const char* name) {
        return std::string("wait-frames 3\nscreenshot ") + camera + " " + (shots / name).string() + "\n";
    };
    // The library: a result cell, the item's card and its one button (Download, then Open).
    const std::string search = "LibraryCanvas/SearchFrame/LibrarySearch", cell = search + "/Results/Grid/Content/ResultCell(Clone)";
    const std::string card = "LibraryCanvas/ItemPreview/Card";
    // The carousel's pages, Filters first: three swipes up bring the Avatars page and its more button.
    const std::string pages = "ComplexRecordingPanel/Carousel/ResizablePart/Pages", more = pages + "/Avatars/SV/Container/More(Clone)";
    const std::string pagesDown = "drag " + pages + " 0 " + std::to_string(-e2e::kScreens[1].height / 9) + "\nwait-seconds 1\n";
    auto downloadAndOpen = [&](const fs::path& stored) {
        return "wait-for " + cell + " 120\nwait-idle 120\ntap " + cell + "\nwait-for " + card + " 120\nwait-idle 120\n"
               "tap " + card + "/Open\nwait-file " + stored.string() + " 120\nwait-idle 120\ntap " + card + "/Open\n"
               "wait-gone " + card + " 120\n";
    };
    const std::string script =
        std::string("open-camera ") + mode.camera + "\nwait-seconds 1.5\nside-panel avatars\nwait-frames 2\n" +
        // Downloaded from the library, composed, waiting for a head.
        pagesDown + pagesDown + pagesDown + "wait-for " + more + " 30\ntap " + more + "\n" +
        downloadAndOpen(persistent / "Avatars/Bodies/9101/object/BodyData.json") +
        "wait-for " + panel + " 120\nwait-idle 120\nwait-gone " + loading + " 120\n"
        "tap " + place + "\nwait-for " + popup + " 30\nlog road: refused headless\n"
        // The stored head from the row of heads, with its hair.
        "wait-for " + kHeadTile + " 30\ntap " + kHeadTile + "\nwait-for " + head + "/hair 120\nwait-frames 3\n" +
        shot("AvatarsCamera", "composed.png") +
        // Animated from the side panel, the animation from the library.
        "tap ComplexRecordingPanel/SidePanel/Animate\nwait-for ComplexRecordingPanel/Carousel/AnimationsPanel 30\n"
        "wait-frames 2\ntap ComplexRecordingPanel/SidePanel/Explore\nwait-for " + search + "/Field 120\nwait-idle 120\n"
        "tap " + search + "/Field\nwait-frames 1\ntype 8001\nwait-seconds 1.5\nwait-idle 120\n" +
        downloadAndOpen(persistent / "Avatars/Animations/8001/armup.vlfanim") +
        "wait-idle 120\nwait-gone " + loading + " 120\nwait-seconds 1.5\n" + shot("AvatarsCamera", "animated.png") +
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
    // The late animation plays nowhere: the avatar placed early keeps its idle.
    const std::string playing = "AvatarController: playing ";
    const size_t lastPlay = log.rfind(playing, log.find("road: early placed"));
    ASSERT_NE(lastPlay, std::string::npos);
    EXPECT_EQ(log.compare(lastPlay + playing.size(), 4, "idle"), 0) << log.substr(lastPlay, 60);
    EXPECT_EQ(After(log, "road: early placed", playing), std::string::npos) << log;
    EXPECT_EQ(After(log, "road: early placed", "Loaded: "), std::string::npos);
    // The stored head's bone on the body's, each time it went on.
    const std::regex attached(R"(head bone \(([-\d.]+), ([-\d.]+), ([-\d.]+)\), body head bone \(([-\d.]+), ([-\d.]+), ([-\d.]+)\))");
    int attaches = 0;
    for (std::sregex_iterator at(log.begin(), log.end(), attached), end; at != end; ++at, ++attaches)
        for (int axis = 1; axis <= 3; ++axis)
            EXPECT_NEAR(std::stod((*at)[axis]), std::stod((*at)[axis + 3]), 1e-4) << at->str();
    EXPECT_GE(attaches, 2);
    if (std::string(mode.camera) != "ar") {
        // On the flat view: under the placed objects, 0.3 in front, brought to 3 to 8 cm.
        const std::regex flat(R"(Flat placement: avatar under PlacedObjects at \(0, 0, 0\.3\), largest side ([\d.]+) cm)");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(log, found, flat)) << log;
        EXPECT_GE(std::stod(found[1]), 3 - 0.05);
        EXPECT_LE(std::stod(found[1]), 8 + 0.05);
    }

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
