// A composed avatar on the flat view: stored body 9101 (headless) waits for a head (Place is
// refused), stored head 7001 goes on its neck with its hair, skin colour and eyes, and Place hands
// the avatar to the placer and back to the composer for editing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/e2e/e2e_support.h"
#include "app/e2e/picture_checks.h"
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

}  // namespace
