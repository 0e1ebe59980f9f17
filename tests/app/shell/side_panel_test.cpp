// The side column: its buttons per carousel category, and the upload button's flow against the
// loopback service (sign in, activation, the 3D-sticker scene).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/shell/sign_in_entry_fixture.h"
#include "account/account_activation_panel.h"
#include "account/account_controll.h"
#include "account/sign_in_switch.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "backend/analytics/facebook_initializer.h"
#include "shell/modes/mode_controller.h"
#include "shell/side_panel/side_panel_controller.h"
#include "avatars/compose/avatar_composer.h"
#include "avatars/compose/avatar_ui_controll_panel.h"
#include "avatars/playback/avatar_controller.h"

using engine::GameObject;
using NewUI::SIdePanelController;
using Mode = SIdePanelController::PanelMode;
using ::testing::ElementsAre;

namespace {

// Adds the side panel and the activation panel to the sign-in objects of the base fixture, and
// counts two events that the upload flow raises on its way to the sticker scene.
class SidePanelTest : public shell_testing::SignInEntryTest {
protected:
    void SetUp() override {
        SignInEntryTest::SetUp();
        activation = &GameObject::Create("Activation").AddComponent<AccountActivationPanel>();
        activation->aControll = account;
        activation->gameObject().SetActive(false);

        auto& go = GameObject::Create("SidePanel");
        // The object stays inactive while its fields are filled in and is switched on at the end,
        // so the controller doesn't come to life with its references still empty.
        go.SetActive(false);
        panel = &go.AddComponent<SIdePanelController>();
        panel->sidePanelHolder = &GameObject::Create("Holder");
        auto& templ = GameObject::Create("ButtonTemplate");
        auto& button = templ.AddComponent<NewUI::SidePanelButton>();
        button.icon = &GameObject::Create("Icon", &templ.transform()).AddComponent<engine::Image>();
        button.title = &GameObject::Create("Title", &templ.transform()).AddComponent<engine::Text>();
        button.button = &templ.AddComponent<engine::Button>();
        // The template is only a pattern for the spawned buttons, so it is kept out of sight
        // itself.
        templ.SetActive(false);
        panel->buttonTemplate = &button;
        panel->aControll = account;
        panel->sSwitch = entry;
        panel->accountActivationPanel = activation;
        panel->openUploadButton = &GameObject::Create("OpenUpload").AddComponent<engine::Button>();
        go.SetActive(true);

        FacebookInitializer::UploadOpenedE.Create().Add([this] { ++uploadOpened; });
        ModeController::RemoveFilters.Create().Add([this] { ++filtersRemoved; });
    }

    // A scene change takes effect on a later frame, so two frames are stepped before the name is
    // read.
    std::string ActiveScene() {
        Frames(2);
        return engine::SceneManager::GetActiveScene()->name();
    }
    // Lists the titles in column order; a placeholder appears as an empty string, so the lists
    // also check where the gaps are.
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (auto& b : panel->spawnedButtons) titles.push_back(b->title->text());
        return titles;
    }

    AccountActivationPanel* activation = nullptr;
    SIdePanelController* panel = nullptr;
    int uploadOpened = 0;
    int filtersRemoved = 0;
};

}  // namespace

TEST_F(SidePanelTest, ColumnsFollowTheCategoryAndKeepTheirButtonsForTheSameOne) {
    panel->SpawnButtons(Mode::None);
    EXPECT_TRUE(panel->spawnedButtons.empty());

    panel->SpawnButtons(Mode::Masks);
    EXPECT_THAT(Titles(), ElementsAre("Explore", "Create Mask", "Upload Parts", ""));
    EXPECT_FALSE(panel->spawnedButtons[3]->icon->enabled()) << "a placeholder shows no icon";
    EXPECT_TRUE(panel->spawnedButtons[0]->icon->enabled());
    EXPECT_EQ(&panel->spawnedButtons[0]->gameObject().transform().parent()->gameObject(), panel->sidePanelHolder.get());
    // The address of the first button is kept, because equal titles alone couldn't tell a kept
    // column from one that was rebuilt.
    auto* first = panel->spawnedButtons[0].get();
    panel->SpawnButtons(Mode::Masks);
    EXPECT_EQ(panel->spawnedButtons[0].get(), first) << "the same category keeps its column";

    auto& hubGo = GameObject::Create("ModeController");
    // The hub stays inactive; the panel only needs it here for its arMode flag.
    hubGo.SetActive(false);
    auto& hub = hubGo.AddComponent<ModeController>();
    panel->modeC = &hub;
    panel->EnviromentEditEnabled = true;
    panel->SpawnButtons(Mode::Models);
    EXPECT_THAT(Titles(), ElementsAre("Explore", "Upload", "")) << "outside AR the third is a placeholder";
    hub.arMode = true;
    // The flag has changed but the category hasn't, so the old column stays, placeholder included.
    // A change of mode shows up only once another category has been spawned.
    panel->SpawnButtons(Mode::Models);
    EXPECT_THAT(Titles(), ElementsAre("Explore", "Upload", "")) << "rebuilt only on a category change";
    panel->SpawnButtons(Mode::AvatarsAnimations);
    EXPECT_THAT(Titles(), ElementsAre("Explore", "Edit Avatar", ""));
    // Closing the picker goes back to the avatar column. By now both arMode and the edit flag are
    // on, and its last place holds "Edit Enviroment" instead of a placeholder.
    panel->CloseAnimationPicker();
    EXPECT_THAT(Titles(), ElementsAre("Create Head", "Animations", "Explore", "Edit Enviroment"));
    panel->SpawnButtons(Mode::Filters);
    EXPECT_TRUE(panel->spawnedButtons.empty());
    // Destroyed buttons leave the holder at the end of a frame, so the children are counted after
    // one has passed.
    Frames(1);
    EXPECT_EQ(panel->sidePanelHolder->transform().childCount(), 0) << "earlier columns are destroyed";

    SIdePanelController::HideSideButtons->Raise();
    EXPECT_FALSE(panel->sidePanelHolder->activeSelf());
    SIdePanelController::ShowSideButtons->Raise();
    EXPECT_TRUE(panel->sidePanelHolder->activeSelf());
}

// The animation picker opens only when the avatar panel agrees; closing it asks for composing.
TEST_F(SidePanelTest, TheAnimationPickerOpensOnlyForACompleteAvatar) {
    using Velmorant::Avatars::AvatarUIControllPanel;
    auto& avatar = GameObject::Create("Avatar");
    auto& composer = avatar.AddComponent<Velmorant::Avatars::AvatarComposer>();
    auto& avatarPanel = avatar.AddComponent<AvatarUIControllPanel>();
    panel->avatarUIPanel = &avatarPanel;
    panel->SpawnButtons(Mode::Avatars);
    // The column before the first attempt is kept for comparison: a refusal must leave it as it
    // was, and closing the picker must bring it back.
    const auto avatars = Titles();
    ASSERT_EQ(avatars.size(), 4u);
    EXPECT_EQ(avatars[1], "Animations");
    panel->OpenAvatarAnimationPiker();
    EXPECT_EQ(Titles(), avatars) << "refused";

    auto& stage = GameObject::Create("Stage");
    stage.AddComponent<Velmorant::Avatars::AvatarController>();
    // Once the composer has a stage with an avatar controller to edit, the call that was refused
    // above goes through.
    composer.EditAvatar(stage);
    panel->OpenAvatarAnimationPiker();
    EXPECT_THAT(Titles(), ElementsAre("Explore", "Edit Avatar", ""));
    EXPECT_EQ(avatarPanel.currentMode, AvatarUIControllPanel::AvatarUIMode::avatarAnimate);
    // The picker is closed through the event this time, which must restore the column and also put
    // the avatar panel back into compose mode.
    SIdePanelController::CloseAnimationPanel->Raise();
    EXPECT_EQ(Titles(), avatars);
    EXPECT_EQ(avatarPanel.currentMode, AvatarUIControllPanel::AvatarUIMode::avatarCompose);
}

TEST_F(SidePanelTest, ExploreLogsTheSearchItWouldOpen) {
    panel->SpawnButtons(Mode::Masks);
    Frames(1);
    // Capturing begins just before the click, so the line found belongs to it. The masks category
    // appears in it twice, in the tab and as the selection.
    engine::LogCapture log;
    panel->spawnedButtons[0]->button->onClick.Raise();
    EXPECT_TRUE(log.Contains("library search, tabs sticker3d masks Albums_tab, selected masks"));
}

TEST_F(SidePanelTest, SignedOutTheUploadButtonAsksToSignInAndThenOpensTheStickerScene) {
    panel->openUploadButton->onClick.Raise();
    EXPECT_TRUE(entry->switchPanel->activeSelf());
    // The upload is left waiting in this callback. The test calls it by hand in place of a
    // completed sign-in, so it must be set before going on.
    ASSERT_TRUE(entry->onLoginA);
    EXPECT_NE(ActiveScene(), "sticker3d") << "nothing loads before the sign-in";
    entry->onLoginA();
    EXPECT_EQ(ActiveScene(), "sticker3d");
    EXPECT_EQ(filtersRemoved, 1);
}

TEST_F(SidePanelTest, APendingProfileShowsTheActivationPanel) {
    SignIn("pending");
    panel->UploadModel();
    // The panel can't know the status until the service has answered, so the test steps until the
    // activation panel opens. Only then does it mean something that no upload was opened.
    ASSERT_TRUE(StepUntil([&] { return activation->gameObject().activeSelf(); })) << "the profile is fetched first";
    EXPECT_EQ(uploadOpened, 0);
    EXPECT_NE(engine::SceneManager::GetActiveScene()->name(), "sticker3d");
}

TEST_F(SidePanelTest, AnActiveProfileInAnyCaseOpensTheStickerScene) {
    // The capital letter is the point here: the status must be compared without regard to case, or
    // this user would be sent to the activation panel.
    SignIn("Active");
    panel->UploadModel();
    // Reads the scene directly instead of through ActiveScene, which would step frames of its own
    // inside the StepUntil loop.
    ASSERT_TRUE(StepUntil([&] { return engine::SceneManager::GetActiveScene()->name() == "sticker3d"; }));
    EXPECT_EQ(uploadOpened, 1);
    EXPECT_EQ(filtersRemoved, 1);
}
