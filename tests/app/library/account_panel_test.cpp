// The account panel: the AR session paused while it is open, albums or activation by the profile's
// status, the album list kept for the same user and emptied for another, and the profile picture.

#include <chrono>

#include "app/library/account_side_fixture.h"
#include "account/account_activation_panel.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "backend/analytics/facebook_initializer.h"
#include "shell/modes/mode_controller.h"

using devservice::Fault;
using namespace library_testing;

namespace {

// Adds profiles and pictures made on the spot, so a test can hand the panel any user without going
// through the service.
class AccountPanelTest : public AccountSideTest {
protected:
    Backend::UserProfile Profile(int32_t id, const std::string& status, const std::string& picture = "") {
        Backend::UserProfile p;
        p.id = id;
        p.username = "dev";
        p.full_name = "Dev User";
        p.status = status;
        // Without a picture name the address stays unset, and the panel has nothing to fetch.
        if (!picture.empty()) p.profile_image.url = routes.FileUrl(picture);
        return p;
    }
    engine::Texture2D& Picture(int w, int h) { return engine::AssetStore::Create<engine::Texture2D>(w, h); }
    std::vector<bool> session;
};

TEST_F(AccountPanelTest, OpeningPausesTheARSessionAndEveryWayOfClosingResumesIt) {
    // Subscribed before the panel opens, since the first value expected is the pause raised by the
    // opening.
    ModeController::TrySetEnableARSession.Create().Add([&](bool on) { session.push_back(on); });
    OpenAccountPanel();
    EXPECT_EQ(session, std::vector<bool>{false});
    EXPECT_EQ(panel->userName->text(), "@dev");
    EXPECT_EQ(panel->fullName->text(), "Dev User");
    panel->closePanelB->onClick.Raise();
    // The user is still signed in, so this opens the panel again and pauses the session a second
    // time; logging out must then resume it just as the close button did.
    account->TryShowAccountPaneloRSignin();
    panel->showLogoutBtn->onClick.Raise();
    EXPECT_TRUE(panel->logoutPanel->activeSelf());
    panel->logoutB->onClick.Raise();
    EXPECT_FALSE(account->IsLoggedIn());
    EXPECT_EQ(session, (std::vector<bool>{false, true, false, true}));
}

TEST_F(AccountPanelTest, TheSameUserKeepsTheListAnotherEmptiesItAndStatusCaseIsIgnored) {
    routes.AddAlbum({.id = 5, .title = "Trips"});
    // Every profile answer re-initialises the panel: the sign-in's are all handled before the test
    // switches users, so that a late one cannot switch back.
    size_t profilesHandled = 0;
    FacebookInitializer::UserDataUpdatedE.Create().Add([&](const Backend::UserProfile*) { ++profilesHandled; });
    OpenAccountPanel();
    ASSERT_TRUE(StepUntil([&] {
        return AlbumCells().size() == 1 && profilesHandled == Count("GET", "/api/profile");
    }));
    // Later checks compare with this count, because signing in has already loaded the list.
    const size_t lists = Count("GET", "/api/albums");
    // The same id as the signed-in user, with the status in capitals: it has to count as active
    // and leave the cells alone.
    panel->Initialize(Profile(1, "ACTIVE"), true);
    // Gives an unwanted reload time to reach the service before the count is compared.
    Frames(10);
    EXPECT_EQ(Count("GET", "/api/albums"), lists) << "the same user: no reload";
    EXPECT_EQ(AlbumCells().size(), 1u);

    // Another id empties the grid at once, and a status other than active shows the activation
    // panel in place of the list. The list is requested after ActivationConfirmed, so the total
    // rises by one and not by two.
    panel->Initialize(Profile(2, "pending"), true);
    EXPECT_FALSE(parser->gameObject().activeSelf());
    EXPECT_TRUE(panel->activationPanel->gameObject().activeSelf());
    EXPECT_EQ(parser->poolableGrid->numberOfCells(), 0);
    panel->ActivationConfirmed();
    EXPECT_TRUE(parser->gameObject().activeSelf());
    ASSERT_TRUE(StepUntil([&] { return AlbumCells().size() == 1; }));
    EXPECT_EQ(Count("GET", "/api/albums"), lists + 1) << "the new user's albums load";

    // This overload takes a bare name and shows it as given, without the "@" that a profile's user
    // name gets.
    panel->Initialize(std::string("nobody"));
    EXPECT_EQ(panel->userName->text(), "nobody");
}

TEST_F(AccountPanelTest, ThePictureCoversItsFrameAndAFormerUsersLatePictureIsDropped) {
    struct Case {
        int w, h;
        float width, height;
    };
    auto* frame = engine::AsRectTransform(*panel->userImage->transform().parent());
    frame->SetSizeDelta({100, 100});
    // The larger of the two ratios wins, so the frame is always filled and the aspect kept. In a
    // 100 x 100 frame, 50 x 50 is scaled by 2, while 300 x 100 keeps its size because its height
    // already fits, and its width overhangs.
    for (const Case& c : std::vector<Case>{{300, 100, 300, 100}, {100, 200, 100, 200}, {50, 50, 100, 100}}) {
        panel->GetProfileAvatar(&Picture(c.w, c.h));
        auto size = engine::AsRectTransform(panel->userImage->transform())->rect();
        EXPECT_FLOAT_EQ(size.width, c.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(size.height, c.height) << c.w << "x" << c.h;
        EXPECT_TRUE(panel->userImage->gameObject().activeSelf());
        EXPECT_FALSE(panel->defaultImage->gameObject().activeSelf());
    }
    panel->GetProfileAvatar(nullptr);
    EXPECT_TRUE(panel->defaultImage->gameObject().activeSelf());

    routes.PutFile("a.png", backend_testing::PngBytes(30, 10), "image/png");
    // The first picture arrives after the panel shows another user.
    routes.SetFault("GET", "files/*", Fault::Stall(0.3));
    // User 8 replaces user 7 with no frame in between, so user 7's picture can only arrive too
    // late.
    panel->Initialize(Profile(7, "active", "a.png"), true);
    panel->Initialize(Profile(8, "active"), true);
    routes.SetFault("GET", "files/*", Fault{});
    ASSERT_TRUE(StepUntil([&] { return Count("GET", "/files/a.png") == 1; }));
    // Frames go on while the stalled answer comes in over the network.
    const auto answered = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    // Longer than the 0.3 second stall, so the late picture has had its chance to appear by the
    // time the default image is checked.
    ASSERT_TRUE(StepUntil([&] { return std::chrono::steady_clock::now() > answered; }));
    EXPECT_TRUE(panel->defaultImage->gameObject().activeSelf()) << "user 7's picture is not shown for user 8";
    EXPECT_FALSE(panel->userImage->gameObject().activeSelf());

    // The same file for the current user does show, which proves that the earlier one was dropped
    // for its user and not because it failed to load.
    panel->Initialize(Profile(8, "active", "a.png"), true);
    ASSERT_TRUE(StepUntil([&] { return panel->userImage->gameObject().activeSelf(); }));
}

}  // namespace
