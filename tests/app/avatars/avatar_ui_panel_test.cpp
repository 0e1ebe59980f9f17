/*
 * Drives the avatar panel through its modes and checks which sub-panels show and which message
 * pops up. The panel depends on the composer's state: animating and placing are refused until the
 * avatar has both body and head, and the heads panel also depends on the current body's data. The
 * single test is one long sequence, so each step relies on the state left by those before it.
 */
#include <gtest/gtest.h>

#include "avatars/compose/avatar_composer.h"
#include "avatars/compose/avatar_ui_controll_panel.h"
#include "avatars/playback/avatar_controller.h"
#include "engine/core/game_object.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "support/engine_fixture.h"
#include "ui/popups/error_message_controller.h"

namespace {

using namespace Velmorant::Avatars;
using engine::GameObject;
using Mode = AvatarUIControllPanel::AvatarUIMode;

class AvatarUIPanelTest : public testing_support::EngineTest {
protected:
    // The avatar stays inactive while its components are added and their fields filled, so
    // whatever they do on becoming active finds the references in place. Activating it must remain
    // the last step.
    void SetUp() override {
        auto& popup = GameObject::Create("ErrorMessage");
        emc = &popup.AddComponent<ErrorMessageController>();
        emc->message = &GameObject::Create("Text", &popup.transform()).AddComponent<engine::Text>();
        popup.SetActive(false);
        auto& avatar = GameObject::Create("Avatar");
        avatar.SetActive(false);
        composer = &avatar.AddComponent<AvatarComposer>();
        panel = &avatar.AddComponent<AvatarUIControllPanel>();
        panel->defaultPanel = &GameObject::Create("Default");
        panel->avatarControllPanel = &GameObject::Create("AvatarPanel");
        panel->headsPanel = &GameObject::Create("Heads");
        panel->placeButton = &GameObject::Create("Place").AddComponent<engine::Button>();
        panel->deleteButton = &GameObject::Create("Delete").AddComponent<engine::Button>();
        panel->emc = emc;
        avatar.SetActive(true);
    }

    // The text of a hidden popup counts as nothing, so a message left from before is not taken for
    // a new one.
    std::string Shown() const { return emc->gameObject().activeSelf() ? emc->message->text() : ""; }

    // A stage carrying an avatar controller, taken into editing: the composer is complete.
    void CompleteAvatar() {
        auto& stage = GameObject::Create("Stage");
        stage.AddComponent<AvatarController>();
        composer->EditAvatar(stage);
    }

    ErrorMessageController* emc = nullptr;
    AvatarComposer* composer = nullptr;
    AvatarUIControllPanel* panel = nullptr;
};

TEST_F(AvatarUIPanelTest, AnimateAndPlaceAreRefusedUntilTheAvatarIsComplete) {
    EXPECT_FALSE(panel->SetMode(Mode::avatarAnimate, false));
    EXPECT_EQ(Shown(), "Select Avatar to Continue.");
    EXPECT_EQ(panel->currentMode, Mode::avatarCompose) << "nothing else changes";

    composer->LoadBody(12345);  // not stored: the state says a body is on its way
    ASSERT_EQ(composer->GetAvatarState(), AvatarComposer::AvatarState::avatarNotComplited);
    EXPECT_FALSE(panel->SetMode(Mode::avatarAnimate, false));
    EXPECT_EQ(Shown(), "Select Head to Continue.");
    // The button takes the same refusal path as SetMode but has a message of its own.
    panel->placeButton->onClick.Raise();
    EXPECT_EQ(Shown(), AvatarUIControllPanel::kAttachHead);

    CompleteAvatar();
    // Nobody called SetMode here: starting to edit in the composer moves the panel along.
    EXPECT_EQ(panel->currentMode, Mode::avatarEdit);
    EXPECT_FALSE(panel->defaultPanel->activeSelf());
    EXPECT_FALSE(panel->avatarControllPanel->activeSelf());
    EXPECT_TRUE(panel->SetMode(Mode::avatarAnimate, true));
    EXPECT_TRUE(panel->avatarControllPanel->activeSelf());
    EXPECT_FALSE(panel->headsPanel->activeSelf()) << "no heads while animating";
    EXPECT_TRUE(panel->SetMode(Mode::avatarCompose, true));
    EXPECT_TRUE(panel->headsPanel->activeSelf()) << "a body without data can take a head";

    composer->currentBodyData = BodyOptions{};
    composer->currentBodyData->hasHead = true;
    // The mode is the same as before, yet the call must work out the panels again, because only
    // the body data has changed.
    EXPECT_TRUE(panel->SetMode(Mode::avatarCompose, true));
    EXPECT_FALSE(panel->headsPanel->activeSelf()) << "a body with its own head never shows them";

    panel->deleteButton->onClick.Raise();
    EXPECT_EQ(panel->currentMode, Mode::none);
    EXPECT_TRUE(panel->defaultPanel->activeSelf());
    EXPECT_FALSE(panel->avatarControllPanel->activeSelf());
    // Deleting reaches the composer too: the avatar is let go, not just hidden by the panel.
    EXPECT_FALSE(composer->avatarCanvas);
}

}  // namespace
