// Recorded playback on stored bodies: body 901 idles, then plays animation 8001 (mouth closed, then
// open with the left arm up); body 902, every joint turned and its skin bound there, is straightened
// by the orientation table and looks the same at the same moment of the animation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/archive/zip_archive.h"
#include "engine/data/files.h"
#include "support/avatar_body_samples.h"
#include "support/temp_folder.h"

namespace {
namespace fs = std::filesystem;
namespace bodies = testing_support::avatar_bodies;

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    const auto x = engine::files::ReadFile(a), y = engine::files::ReadFile(b);
    return x && y && *x == *y;
}

// The mouth's dark red and the body's blue, as lit on the stage.
bool Mouth(const uint8_t* p) { return p[0] > 2 * p[1] + 20 && p[0] > 2 * p[2] + 10 && p[0] < 170; }
bool Blue(const uint8_t* p) { return p[2] > p[0] + 40 && p[2] > p[1] + 10; }

// The composing camera draws into a picture of its own: every screen size gives the same pictures.
class AvatarPlayRoadTest : public e2e::ScreenRoadTest {};

TEST_P(AvatarPlayRoadTest, StoredBodiesPlayIdleAndARecordingAndATurnedSkeletonIsStraightened) {
    auto run = testing_support::MakeTempFolder("avatar-play");
    const fs::path device = run / "device";
    std::string error;
    ASSERT_TRUE(bodies::StoreSamples(device / "persistent", &error)) << error;

    const fs::path idle = run / "idle.png", closed = run / "closed.png", open = run / "open.png", turned = run / "turned.png";
    const std::string script = "avatar-play 901 -1\nwait-seconds 1\nscreenshot AvatarsCamera " + idle.string() +
                               "\navatar-play 901 8001\nwait-seconds 0.5\nscreenshot AvatarsCamera " + closed.string() +
                               "\nwait-seconds 1\nscreenshot AvatarsCamera " + open.string() +
                               "\navatar-play 902 8001\nwait-seconds 1.5\nscreenshot AvatarsCamera " + turned.string() +
                               "\nquit\n";
    ASSERT_EQ(e2e::RunScenario(device, "", script, screen()), 0);
    const std::string log = e2e::Read(device / "ostrel.log");

    const fs::path assets = OSTREL_ASSETS_DIR;
    EXPECT_TRUE(SameFile(device / "persistent" / "gltfFix.vlbo", assets / "gltfFix.vlbo"));
    for (const char* file : {"Idle.vlanim", "Idle.vlfanim"})
        EXPECT_TRUE(SameFile(device / "persistent" / "Avatars" / "Animations" / file, assets / "Avatars" / "Animation" / file))
            << file;
    // Two bodies loaded, each re-oriented once; three plays, each on one player.
    EXPECT_EQ(Count(log, "LeftArm_end was not found."), 2u);
    EXPECT_EQ(Count(log, "] Loaded: "), 3u) << log;
    EXPECT_EQ(Count(log, "LoadedFaceAnim: "), 3u);
    EXPECT_EQ(Count(log, "1 player on the body holder"), 3u);
    EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("Avatar animation: the body has no root")));

    const auto idlePicture = e2e::LoadPicture(idle), closedPicture = e2e::LoadPicture(closed);
    const auto openPicture = e2e::LoadPicture(open), turnedPicture = e2e::LoadPicture(turned);
    ASSERT_EQ(openPicture.width, 512);
    const auto idleMouth = e2e::SpotOf(idlePicture, [](int, int, const uint8_t* p) { return Mouth(p); });
    const auto closedMouth = e2e::SpotOf(closedPicture, [](int, int, const uint8_t* p) { return Mouth(p); });
    const auto openMouth = e2e::SpotOf(openPicture, [](int, int, const uint8_t* p) { return Mouth(p); });
    EXPECT_GT(openMouth.count, 4 * std::max<size_t>(closedMouth.count, 1));
    EXPECT_LT(idleMouth.count, openMouth.count / 4);
    // The raised arm reaches above the head; standing, nothing blue is above the shoulders.
    const auto closedBlue = e2e::SpotOf(closedPicture, [](int, int, const uint8_t* p) { return Blue(p); });
    const auto openBlue = e2e::SpotOf(openPicture, [](int, int, const uint8_t* p) { return Blue(p); });
    ASSERT_GT(closedBlue.count, 1000u);
    ASSERT_GT(closedMouth.count, 0u);  // a closed mouth is a thin line
    EXPECT_LT(openBlue.top, closedMouth.top - 40);
    EXPECT_LT(openBlue.top + 40, closedBlue.top);
    // The straightened body matches the straight one within a pixel or so along the edges.
    const auto differs = e2e::ChangedSpot(openPicture, turnedPicture, 60);
    EXPECT_LT(differs.count, 512u * 512u / 100u) << "at " << differs.left << "," << differs.top << " .. " << differs.right
                                                << "," << differs.bottom;
}

// Picked as the library's Open does: the body and the animation come from the service, the body is
// composed and plays the recording.
TEST(AvatarPickRoadTest, PickedBodyAndAnimationAreDownloadedComposedAndPlayed) {
    auto run = testing_support::MakeTempFolder("avatar-pick");
    std::string error;
    ASSERT_TRUE(bodies::StoreSamples(run / "made", &error)) << error;
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    const std::pair<const char*, fs::path> archives[] = {
        {"body", run / "made" / "Avatars" / "Bodies" / "901"},  // object/body.glb, object/BodyData.json
        {"avatar_animation", run / "made" / "Avatars" / "Animations" / "8001"}};  // the pair at the top
    for (const auto& [kind, folder] : archives) {
        const std::string id = folder.filename().string();
        auto zip = engine::ZipArchive::PackFolder(folder, run / (id + ".zip"));
        ASSERT_TRUE(zip) << zip.error;
        routes.PutFile("archives/" + id + ".zip", engine::files::ReadTextFile(run / (id + ".zip")).value_or(""), "application/zip");
        routes.AddAvatar({.id = std::stoll(id), .title = id, .componentType = kind, .archive = "archives/" + id + ".zip"});
    }
    ASSERT_TRUE(service.Start(&error)) << error;

    const fs::path device = run / "device", persistent = device / "persistent", open = run / "open.png";
    const std::string script =
        "choose-avatar body 901\nchoose-avatar animation 8001\nwait-file " +
        (persistent / "Avatars" / "Animations" / "8001" / "armup.vlfanim").string() + " 120\nwait-for AvatarCameraPivot/AvatarsCamera 120\n"
        "wait-seconds 1.5\nscreenshot AvatarsCamera " + open.string() + "\nquit\n";
    ASSERT_EQ(e2e::RunScenario(device, routes.BaseUrl(), script), 0);
    const std::string log = e2e::Read(device / "ostrel.log");

    std::vector<std::string> asked;
    for (const auto& r : service.requests()) asked.push_back(r.method + " " + r.path);
    EXPECT_THAT(asked, ::testing::Contains("GET /api/avatar/901"));
    EXPECT_THAT(asked, ::testing::Contains("GET /api/avatar/8001"));
    EXPECT_TRUE(engine::files::Exists(persistent / "Avatars" / "Bodies" / "901" / "object" / "BodyData.json"));
    EXPECT_THAT(log, ::testing::HasSubstr("LeftArm_end was not found."));
    EXPECT_THAT(log, ::testing::HasSubstr("AvatarComposer: state avatarComplited"));
    const auto picture = e2e::LoadPicture(open);
    EXPECT_GT(e2e::SpotOf(picture, [](int, int, const uint8_t* p) { return Mouth(p); }).count, 100u) << log;  // open: a closed one is a thin line
}

INSTANTIATE_TEST_SUITE_P(Screens, AvatarPlayRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);

}  // namespace
