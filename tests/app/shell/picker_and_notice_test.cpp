// The picker's selections into the editor, and the fading notice banner.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "shell/modes/mode_controller.h"
#include "shell/services/coming_soon_ui_controller.h"
#include "shell/services/external_open_postprocess.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::SceneManager;

namespace {
class PickerAndNoticeTest : public testing_support::EngineTest {};
}  // namespace

TEST_F(PickerAndNoticeTest, PickerSelectionsOpenTheEditorOutsideTheSplashAndAreHeldInIt) {
    // The build list is static and outlives a test. Clearing it first makes "splash" index 0 and
    // "main" index 1, and clearing it again at the end keeps these two scenes out of later tests.
    SceneManager::ClearBuild();
    SceneManager::AddToBuild("splash", [](engine::Scene&) {});
    SceneManager::AddToBuild("main", [](engine::Scene&) {});
    std::vector<std::string> opened;
    ModeController::OpenPostprocessE.Create().Add([&](const std::string& path) { opened.push_back(path); });

    SceneManager::LoadScene(0);
    Frames(1);
    auto& first = GameObject::Create("ExternalOpenPostprocess").AddComponent<ExternalOpenPostprocess>();
    // Held through a Ref, which tests false once its object is destroyed. A plain reference would
    // dangle after the duplicate removes itself.
    engine::Ref<ExternalOpenPostprocess> second =
        &GameObject::Create("Duplicate").AddComponent<ExternalOpenPostprocess>();
    Frames(1);
    EXPECT_EQ(ExternalOpenPostprocess::Instance.get(), &first);
    EXPECT_FALSE(second) << "a later instance removes itself";

    // In the splash a selection is stored and no event is raised. The type is 2 for an image and 1
    // for a video, and a later selection overwrites the earlier one.
    first.OpenImage("/media/a.jpg", 3);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(first.savedPath, "/media/a.jpg");
    EXPECT_EQ(first.type, 2);
    EXPECT_EQ(first.savedRotation, 3);
    first.OpenVideo("/media/b.mp4");
    EXPECT_EQ(first.type, 1);

    SceneManager::LoadScene(1);
    Frames(1);
    ASSERT_TRUE(ExternalOpenPostprocess::Instance) << "it lives across scene loads";
    ExternalOpenPostprocess::Instance->OpenImage("/media/c.jpg", 1);
    ExternalOpenPostprocess::Instance->OpenVideo("/media/d.mp4");
    // The video held during the splash is absent from this list, as loading the main scene does
    // not raise the event by itself.
    EXPECT_EQ(opened, (std::vector<std::string>{"/media/c.jpg", "/media/d.mp4"}));
    SceneManager::ClearBuild();
}

// A notice takes about five seconds: one to fade in, three at full alpha and one to fade out. The
// second call comes at about 4.2 s, during the first fade-out.
TEST_F(PickerAndNoticeTest, ANoticeFadesInHoldsAndFadesOutAndASecondRestartsIt) {
    auto& banner = GameObject::Create("ComingSoon").AddComponent<ComingSoonUiController>();
    auto& bg = GameObject::Create("Background");
    banner.backgroundImg = &bg.AddComponent<engine::Image>();
    banner.text = &GameObject::Create("Text").AddComponent<engine::Text>();
    bg.SetActive(false);

    banner.ShowComingSoon("");
    Frames(1);
    EXPECT_EQ(banner.text->text(), "Coming soon!");
    EXPECT_TRUE(bg.activeSelf());
    Seconds(0.5);
    EXPECT_NEAR(banner.text->color.a, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(banner.text->color.r, 1.0f);
    Seconds(3.7);  // faded in, shown for 3 s, fading out
    banner.ShowComingSoon("Soon", false, engine::Color32{255, 0, 0, 255});
    Frames(1);
    EXPECT_EQ(banner.text->text(), "Soon");
    // The argument false disables the Image component but leaves its object active, so whether the
    // banner is on is read from bg and not from the image.
    EXPECT_FALSE(banner.backgroundImg->enabled());
    EXPECT_FLOAT_EQ(banner.text->color.g, 0.0f);
    // The first notice would have ended about 0.8 s into this stretch, so an active banner at full
    // alpha shows that its run was stopped. The second has ended after 1.5 + 4.0 = 5.5 s.
    Seconds(1.5);
    EXPECT_TRUE(bg.activeSelf()) << "the first notice does not switch the banner off";
    EXPECT_FLOAT_EQ(banner.text->color.a, 1.0f);
    Seconds(4.0);
    EXPECT_FALSE(bg.activeSelf());
    EXPECT_FLOAT_EQ(banner.text->color.a, 0.0f);
}
