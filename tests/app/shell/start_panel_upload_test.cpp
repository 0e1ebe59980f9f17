// The start panel's 3D-sticker upload entry against the loopback service: signed out, with a
// pending and with an active account, and the companion application's token.

#include <gtest/gtest.h>

#include "app/shell/sign_in_entry_fixture.h"
#include "account/sign_in_panle_controll.h"
#include "engine/core/log.h"
#include "engine/gui/text.h"
#include "shell/modes/picking_controller.h"
#include "ui/popups/error_message_controller.h"

using engine::GameObject;

namespace {

// The picker, the sign-in entry and the inherited SignIn helper share one account object, so a
// sign-in made by the helper is what the picker sees on the next click.
class StartPanelUploadTest : public shell_testing::SignInEntryTest {
protected:
    void SetUp() override {
        // Must run first: it creates the account and the entry that are wired in below, and puts
        // "sticker3d" into the build.
        SignInEntryTest::SetUp();
        auto& signInObject = GameObject::Create("SignInPanel");
        signIn = &signInObject.AddComponent<SignInPanleControll>();
        auto& note = GameObject::Create("Notification", &signInObject.transform());
        signIn->notification = &note.AddComponent<ErrorMessageController>();
        signIn->notification->message = &GameObject::Create("Text", &note.transform()).AddComponent<engine::Text>();
        note.SetActive(false);
        signInObject.SetActive(false);

        picking = &GameObject::Create("PickingController").AddComponent<PickingController>();
        picking->aControll = account;
        picking->signInSwitch = entry;
        picking->signInPanel = signIn;
        picking->activateProfilePanel = &GameObject::Create("Activation");
        picking->activateProfilePanel->SetActive(false);
        picking->upload3DStickerSceneName = "sticker3d";
    }

    // Both halves are needed, since an open panel alone does not show that the picker's own
    // message was put into it.
    bool SignInPanelAsks() const {
        return signIn->gameObject().activeSelf() && signIn->notification->message->text() == PickingController::kSignInMessage;
    }

    SignInPanleControll* signIn = nullptr;
    PickingController* picking = nullptr;
};

}  // namespace

TEST_F(StartPanelUploadTest, SignedOutTheUserSignsInFirstAndThenTheProfileDecides) {
    picking->Upload3DStickerClickHandler();
    EXPECT_TRUE(entry->switchPanel->activeSelf());
    EXPECT_EQ(entry->tmpMessage, "Please Sign In so we can save your\n3D model to your account.");
    // The click leaves a continuation on the entry. The test calls it by hand after the sign-in,
    // in place of the switch panel, so it has to be set.
    ASSERT_TRUE(entry->onLoginA);
    Frames(2);
    EXPECT_NE(ActiveSceneName(), "sticker3d") << "nothing loads before the sign-in";

    SignIn("active");
    entry->onLoginA();
    // The profile comes from the loopback service after an unknown number of frames, so the test
    // steps until the scene changes instead of counting frames.
    EXPECT_TRUE(StepUntil([&] { return ActiveSceneName() == "sticker3d"; })) << "the profile is fetched after the sign-in";
}

TEST_F(StartPanelUploadTest, SignedInTheAccountStatusChoosesTheSceneOrTheActivationPanel) {
    struct Case {
        const char* status;
        bool opens;
    } cases[] = {{"pending", false}, {"Active", true}};  // the scene load ends the run, so last
    // A Ref and not a plain pointer, because loading the scene can destroy the panel. The Ref then
    // tests false, which activationShown and the clean-up at the end of the loop depend on.
    engine::Ref<GameObject> activation = picking->activateProfilePanel;
    for (const auto& c : cases) {
        SignIn(c.status);
        picking->Upload3DStickerClickHandler();
        EXPECT_FALSE(entry->switchPanel->activeSelf()) << c.status;
        auto activationShown = [&] { return activation && activation->activeSelf(); };
        // Waits for either outcome and checks afterwards which one came, so a wrong choice is
        // reported as such and not as a timeout.
        ASSERT_TRUE(StepUntil([&] { return activationShown() || ActiveSceneName() == "sticker3d"; })) << c.status;
        EXPECT_EQ(ActiveSceneName() == "sticker3d", c.opens) << c.status;
        EXPECT_EQ(activationShown(), !c.opens) << c.status;
        if (activation) activation->SetActive(false);
    }
}

TEST_F(StartPanelUploadTest, TheCompanionTokenSignsInWithoutReachingTheLog) {
    engine::LogCapture log;
    // An empty token must not count as a sign-in: the account's token stays empty and the panel
    // opens with the picker's message.
    picking->AuthTokenReceivedHandler("");
    EXPECT_TRUE(SignInPanelAsks()) << "an empty token asks to sign in";
    EXPECT_TRUE(account->currentToken().empty());
    signIn->gameObject().SetActive(false);

    // The companion's token becomes the account's token unchanged, and the scene is open two
    // frames later. The log capture spans the whole test, so the last check also covers the scene
    // load.
    picking->AuthTokenReceivedHandler("companion-token-5a7e");
    EXPECT_EQ(account->currentToken(), "companion-token-5a7e");
    Frames(2);
    EXPECT_EQ(ActiveSceneName(), "sticker3d");
    EXPECT_FALSE(log.Contains("companion-token-5a7e"));
}

TEST_F(StartPanelUploadTest, ATokenErrorAsksToSignInAndIsLogged) {
    engine::LogCapture log;
    // The user gets the same sign-in request as for an empty token, while the reason itself goes
    // to the log.
    picking->AuthTokenErrorHandler("the companion app is not signed in");
    EXPECT_TRUE(SignInPanelAsks());
    EXPECT_TRUE(log.Contains("Auth Token Get Error - the companion app is not signed in"));
}
