/*
 * Checks what the app shows between start-up and the first camera: three video panels on a first
 * start, or the camera straight away on later ones. Boot configures AR as ready, loads the start
 * scene and looks up the onboarding object and the start-up cover. The tests then raise the
 * panels' button events and read the outcome from ModeController and the stored preferences. The
 * cover's timing is tested without that scene, on a panel built by hand, so that its fade can be
 * sampled at chosen moments.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/scenes/scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/prefs.h"
#include "engine/gui/image.h"
#include "platform/ar/ar_availability.h"
#include "shell/modes/mode_controller.h"
#include "shell/onboarding/after_loading_panel.h"
#include "shell/onboarding/onbording_videos.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using platform::ar::ARAvailability;
using platform::ar::ARSessionState;

namespace {
class OnboardingTest : public testing_support::EngineTest {
protected:
    // Runs the start scene on a device with AR up to the camera scene's first frames.
    void Boot() {
        // The device is configured and the availability state reset before the scene loads, so the
        // start scene meets this AR setup and not one left by an earlier test.
        ARAvailability::ConfigureDevice(ARSessionState::Ready, 3);
        ARAvailability::Reset();
        app::scenes::RegisterBuildScenes();
        engine::SceneManager::LoadScene(0);
        Frames(10);
        // The argument true takes inactive objects into the search. It is needed on later starts,
        // where the onboarding object has already switched itself off by the time it is looked up.
        onboarding = GameObject::FindObjectOfType<OnbordingVideos>(true);
        cover = GameObject::FindObjectOfType<AfterLoadingPanel>(true);
        ASSERT_NE(onboarding, nullptr);
        ASSERT_NE(cover, nullptr);
        ASSERT_TRUE(ModeController::Instance);
    }
    // Gives one digit per panel in step order, '1' for active, so "010" means that step two alone
    // is showing.
    std::string Panels() const {
        std::string out;
        for (auto* panel :
             {&onboarding->StepOnePanel, &onboarding->StepTwoPanel, &onboarding->StepThreePanel})
            out += (*panel)->activeSelf() ? '1' : '0';
        return out;
    }

    OnbordingVideos* onboarding = nullptr;
    AfterLoadingPanel* cover = nullptr;
};
}  // namespace

TEST_F(OnboardingTest, FirstStartShowsTheVideosAndRunsTheParkedActionsInsteadOfTheCamera) {
    Boot();
    auto& hub = *ModeController::Instance;
    EXPECT_TRUE(onboarding->isShowingOnboarding);
    EXPECT_EQ(Panels(), "100");
    EXPECT_TRUE(onboarding->stepOneVideo->playing);
    EXPECT_TRUE(onboarding->stepTwoVideo->prepared);
    EXPECT_EQ(hub.lastCamChangeMade.get(), 0.0f);  // the camera stays closed behind the videos

    // Two functions and one event are parked, each with its own counter, so the counts after
    // closing tell which of them ran.
    int first = 0, second = 0, raised = 0;
    // A true result means the action was taken over and will run on close. After closing,
    // SetAction returns false and runs nothing, so the caller still has the action to deal with.
    EXPECT_TRUE(onboarding->SetAction(std::function<void()>([&] { ++first; })));
    EXPECT_TRUE(onboarding->SetAction(std::function<void()>([&] { ++second; })));
    auto event = std::make_shared<engine::Event<>>();
    event->Add([&] { ++raised; });
    EXPECT_TRUE(onboarding->SetAction(event));

    Seconds(2, 0.1);  // the start-up cover has faded by now
    EXPECT_FALSE(cover->gameObject().activeSelf());
    onboarding->stepOneNext->onClick.Raise();
    EXPECT_EQ(Panels(), "010");
    onboarding->stepTwoNext->onClick.Raise();
    EXPECT_EQ(Panels(), "001");
    EXPECT_TRUE(onboarding->StepThreeVideo->playing);
    onboarding->StepThreeNext->onClick.Raise();
    Frames(2);

    // There is one place for a function, and the second replaced the first. The event is kept
    // apart from it, so parking it displaced nothing and both run on close.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Panels(), "000");
    EXPECT_FALSE(onboarding->StepThreeVideo->playing);
    // This stored value is what makes the next start skip the videos.
    EXPECT_EQ(engine::Prefs::GetInt("SkipVideoOnboarding"), 1);
    EXPECT_FALSE(onboarding->gameObject().activeSelf());
    EXPECT_FALSE(cover->gameObject().activeSelf());
    // The parked actions take the place of the default camera: no camera change is recorded and
    // the cover stays down. With nothing parked, the same click turns AR mode on and shows the
    // cover.
    EXPECT_EQ(hub.lastCamChangeMade.get(), 0.0f);
    EXPECT_FALSE(hub.arMode);

    // Closed: later actions are not parked.
    EXPECT_FALSE(onboarding->SetAction(std::function<void()>([&] { ++first; })));
    EXPECT_EQ(first, 0);
}

TEST_F(OnboardingTest, FirstStartWithoutParkedActionsOpensTheDefaultCameraOnClose) {
    Boot();
    Seconds(2, 0.1);
    // Step three's button is raised while step one is showing, so closing does not depend on
    // passing the earlier panels. No frame is stepped afterwards, so the mode and the cover have
    // to change within the click itself.
    onboarding->StepThreeNext->onClick.Raise();
    auto& hub = *ModeController::Instance;
    EXPECT_TRUE(hub.arMode);
    EXPECT_FALSE(hub.frontCamera);
    EXPECT_TRUE(cover->gameObject().activeSelf());
}

TEST_F(OnboardingTest, LaterStartsSkipTheVideosAndOpenTheBackCameraWithAR) {
    // Set before Boot, because the choice between videos and camera is made while the scenes
    // start.
    engine::Prefs::SetInt("SkipVideoOnboarding", 1);
    Boot();
    EXPECT_FALSE(onboarding->isShowingOnboarding);
    EXPECT_EQ(Panels(), "000");
    EXPECT_FALSE(onboarding->stepOneVideo->playing);
    EXPECT_FALSE(onboarding->gameObject().activeSelf());
    auto& hub = *ModeController::Instance;
    EXPECT_TRUE(hub.arMode);
    EXPECT_FALSE(hub.frontCamera);
    EXPECT_TRUE(cover->gameObject().activeSelf());
    int ran = 0;
    EXPECT_FALSE(onboarding->SetAction(std::function<void()>([&] { ++ran; })));
    EXPECT_EQ(ran, 0);
}

// The sampled points fit a cover that stays opaque for 0.5 s after the delay and then fades evenly
// for one second: alpha 1 at 0.4 s, 0.5 at 1.0 s, object off by 1.55 s. A delay of 1 moves each
// point one second later.
TEST_F(OnboardingTest, CoverTiming) {
    struct Case {
        int delay;
        double at;  // seconds after the show
        bool active;
        float alpha;
    };
    const Case cases[] = {
        {0, 0.4, true, 1.0f}, {0, 1.0, true, 0.5f}, {0, 1.55, false, 0.0f},
        {1, 1.4, true, 1.0f}, {1, 2.0, true, 0.5f}, {1, 2.55, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " at " << c.at);
        // The old engine is destroyed before the next is built, so two never exist together and
        // each case starts with an empty scene.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        engine::Prefs::SetInt("ShowLoadingPanel", 0);
        auto& go = GameObject::Create("Cover");
        auto& panel = go.AddComponent<AfterLoadingPanel>();
        panel.bg = &GameObject::Create("Bg", &go.transform()).AddComponent<engine::Image>();
        panel.logo = &GameObject::Create("Logo", &go.transform()).AddComponent<engine::Image>();
        Frames(1);
        ASSERT_FALSE(go.activeSelf());  // hidden at once without "ShowLoadingPanel" 1

        panel.ForceShowPanel(c.delay);
        Seconds(c.at);
        EXPECT_EQ(go.activeSelf(), c.active);
        if (c.active) {
            // Over a one-second fade, 0.03 of alpha equals 0.03 s, which leaves room for the
            // sample falling between frames.
            EXPECT_NEAR(panel.bg->color.a, c.alpha, 0.03f);
            EXPECT_NEAR(panel.logo->color.a, c.alpha, 0.03f);
            // The red channel shows that the fade leaves the tints alone: the background stays
            // black and the logo keeps its full red.
            EXPECT_EQ(panel.bg->color.r, 0.0f);
            EXPECT_EQ(panel.logo->color.r, 1.0f);
        }
    }
}

TEST_F(OnboardingTest, ADelayedShowCancelsARunningFade) {
    engine::Prefs::SetInt("ShowLoadingPanel", 1);
    auto& go = GameObject::Create("Cover");
    auto& panel = go.AddComponent<AfterLoadingPanel>();
    panel.bg = &GameObject::Create("Bg", &go.transform()).AddComponent<engine::Image>();
    Frames(1);
    Seconds(1.0);  // the start fade is half way
    // The start fade would end about 0.5 s after this call and switch the object off. The new show
    // stays opaque for its 1 s delay plus 0.5 s, so at 1.3 s full alpha proves that the old fade
    // was stopped.
    panel.ForceShowPanel(1);
    Seconds(1.3);
    EXPECT_TRUE(go.activeSelf());
    EXPECT_NEAR(panel.bg->color.a, 1.0f, 0.001f);
}
