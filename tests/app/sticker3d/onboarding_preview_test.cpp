/*
 * Checks the onboarding that precedes file selection, the framing of the preview camera and the
 * floor grid. The onboarding is decided while the scene loads, so those tests set the stored count
 * and the permission policies before Open() and then tap through the panel. The preview tests
 * import a box, let half a second pass and measure the camera or its target texture. The last two
 * tests build the grid controller and the overlay on their own, without a scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/gfx/render_texture.h"
#include "platform/android/android_call_log.h"
#include "shell/state/state_loader.h"
#include "sticker3d/grid_controller.h"
#include "sticker3d/sticker_preview_controller.h"
#include "sticker3d/upload_onboarding.h"
#include "sticker3d_scene_fixture.h"

namespace {
namespace samples = testing_support::gltf_samples;
using Sticker3D::StickersState;

class Sticker3DOnboardingTest : public testing_support::Sticker3DSceneTest {
protected:
    // A running total from the call log; callers compare it before and after.
    static size_t PickerOpens() {
        return platform::android::AndroidCallLog::callsTo(platform::android::DocumentPicker::kClass, "openDocumentPicker")
            .size();
    }
};

// The panel is skipped only when a finished run is stored and reading is already granted.
// Finishing it adds one to the count however many taps it took: the denied row needs two and goes
// from 1 to 2, while the skipped row stays at 1.
TEST_F(Sticker3DOnboardingTest, ShowsUntilFinishedWithTheGalleryPermission) {
    struct Case {
        const char* name;
        int stored;  // -1: no key
        Policy read;
        bool shows;
        int nexts;  // taps on Next while it shows
        int count;  // the stored count afterwards
    } cases[] = {
        {"no key", -1, Policy::Granted, true, 1, 1},
        {"count 1 without grant", 1, Policy::AskAndGrant, true, 1, 2},
        {"count 1 with grant", 1, Policy::Granted, false, 0, 1},
        {"denied settings stage passed with Next", 1, Policy::Denied, true, 2, 2},
    };
    for (const auto& c : cases) {
        // The fixture's constructor stores 1 and earlier rows leave their own count, so the key
        // has to go before a row with -1 can mean "no key".
        engine::Prefs::DeleteKey("PP_UploadOnboradingSkip");
        if (c.stored >= 0) engine::Prefs::SetInt("PP_UploadOnboradingSkip", c.stored);
        SetPermissions(c.read, Policy::Granted);
        // Taken before Open(), because the skipped row opens the picker during the scene's first
        // frames.
        const size_t opensBefore = PickerOpens();
        Open();
        EXPECT_EQ(Showing("OnboardingPanel"), c.shows) << c.name;
        for (int i = 0; i < c.nexts; ++i) {
            ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/OnboardingPanel/NextButton")) << c.name;
            if (i + 1 == c.nexts)  // a permission asked for answers in a later frame
                testing_support::StepUntil(eng(), [] { return !Showing("OnboardingPanel"); });
            else
                Frames(3);
        }
        EXPECT_FALSE(Showing("OnboardingPanel")) << c.name;
        EXPECT_EQ(engine::Prefs::GetInt("PP_UploadOnboradingSkip"), c.count) << c.name;
        EXPECT_EQ(steps->currentState, StickersState::FileSelect) << c.name;
        EXPECT_EQ(PickerOpens() - opensBefore, 1u) << c.name << ": the import opens once";
    }
}

TEST_F(Sticker3DOnboardingTest, FocusRegainedAfterTheSettingsPageWithTheGrant) {
    engine::Prefs::SetInt("PP_UploadOnboradingSkip", 1);
    SetPermissions(Policy::Denied, Policy::Granted);
    Open();
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/OnboardingPanel/NextButton"));
    Frames(2);
    ASSERT_TRUE(Showing("OnboardingPanel/StageGallery/OpenSettingB"));
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/OnboardingPanel/StageGallery/OpenSettingB"));
    // The step to come back to is stored while the user is away on the settings page, and removed
    // once focus returns with the grant.
    EXPECT_EQ(engine::Prefs::GetString(StateLoader::PPSavedStateKey), "ModelUpload");
    // The grant has to be in place before the focus call, which closes the panel and moves to file
    // selection without a further frame.
    SetPermissions(Policy::Granted, Policy::Granted);
    auto* stage = engine::GameObject::FindObjectOfType<Sticker3D::OnboardingStageSettings>();
    ASSERT_NE(stage, nullptr);
    stage->OnApplicationFocus(true);
    EXPECT_FALSE(engine::Prefs::HasKey(StateLoader::PPSavedStateKey));
    EXPECT_FALSE(Showing("OnboardingPanel"));
    EXPECT_EQ(steps->currentState, StickersState::FileSelect);
}

class Sticker3DPreviewTest : public testing_support::Sticker3DSceneTest {};

TEST_F(Sticker3DPreviewTest, FramesTheModelAndKeepsItBelowTwoMetres) {
    // 2.049 equals 0.75 / tan(30°) + 0.75, from half the size and half the view angle.
    EXPECT_NEAR(Sticker3D::StickerPreviewController::FramingDistance(1.5f, 60), 2.049f, 1e-3f);
    EXPECT_FLOAT_EQ(Sticker3D::StickerPreviewController::GlideTarget({1, 0, 2}).y, 0.03f);

    samples::WriteBox(pick(), "box", {3, 1, 1}, 0);
    Open();
    Pick({"box.gltf", "box.bin"});
    ASSERT_EQ(Outcome(), "TransformPanel");
    auto* data = steps->stickerData.get();
    // The 3 m side with its margin of 1.5 is 4.5, brought down to 2: a scale of 0.444, leaving the
    // side 1.33 m long.
    EXPECT_NEAR(data->scale.x, 2 / 4.5f, 1e-3f) << "shrunk once";
    Seconds(0.5);
    auto* camera = engine::UiDriver::Find("PreviewCameraParent/PreviewCamera");
    ASSERT_NE(camera, nullptr);
    const engine::Bounds box = data->GetBoundingBox();
    // Measured on the shrunk box: 1.33 * 1.5 is 2, which gives a distance of about 2.73.
    const float expected = Sticker3D::StickerPreviewController::FramingDistance(box.size().x * 1.5f, 60);
    EXPECT_NEAR((camera->transform().position() - box.center).magnitude(), expected, 0.05f);
}

// The floor grid is drawn over the preview in its colour while it runs, and not once stopped.
TEST_F(Sticker3DPreviewTest, TheGridIsDrawnOverThePreviewWhileItRuns) {
    samples::WriteBox(pick(), "box", {0.4f, 0.6f, 0.3f}, -0.1f);
    Open();
    Pick({"box.gltf", "box.bin"});
    ASSERT_EQ(Outcome(), "TransformPanel");
    Seconds(0.5);
    auto* go = engine::UiDriver::Find("PreviewCameraParent/PreviewCamera");
    ASSERT_NE(go, nullptr);
    auto* camera = go->GetComponent<engine::Camera>();
    auto* grid = go->GetComponent<Sticker3D::GridController>();
    ASSERT_TRUE(camera && camera->targetTexture && grid);
    // Looks at every second pixel in both directions, so the count is of samples, about a quarter
    // of the green pixels.
    auto greenPixels = [&] {
        const engine::RenderTexture& target = *camera->targetTexture;
        int n = 0;
        for (int y = 0; y < target.height(); y += 2)
            for (int x = 0; x < target.width(); x += 2) {
                const engine::Color32 c(target.GetPixel(x, y));
                n += c.g > 180 && c.r < 80 && c.b < 80;
            }
        return n;
    };
    EXPECT_GT(greenPixels(), 20);
    grid->gridOverlay().Stop();
    // The target keeps its last picture until the camera draws again, so one frame must pass.
    Frames(1);
    EXPECT_EQ(greenPixels(), 0);
}

TEST(StickerGridTest, UpdateFollowsTheViewWidth) {
    testing_support::ResetDevice();
    struct Case {
        float w;
        float large, small, subAlpha;
        bool showSub;
    } cases[] = {
        {0.1f, 0.2f, 0.05f, 1, true},  // no model: fixed spacing, fine lines in full
        {3, 1, 0.2f, 0.111f, true},
        {50, 10, 2, 0, false},
    };
    for (const auto& c : cases) {
        Sticker3D::GridController grid;
        grid.CreateGridData();
        if (c.w != 0.1f) {
            // With a model the spacing follows the width; a record without a loader is a zero box.
            static Sticker3D::StickerData record;
            // The grid is given the address, so the record is static and outlives each round's
            // grid.
            grid.stickerData = &record;
        }
        // With a record the fine step is a fifth of the large one, 1 and 0.2 or 10 and 2; at the
        // greatest width the fine lines are switched off.
        grid.UpdateForWidth(c.w);
        ASSERT_TRUE(grid.gridData);
        EXPECT_NEAR(grid.gridData->largeStep, c.large, 1e-5f) << c.w;
        EXPECT_NEAR(grid.gridData->smallStep, c.small, 1e-5f) << c.w;
        EXPECT_EQ(grid.gridData->showSub, c.showSub) << c.w;
        if (c.showSub) EXPECT_NEAR(grid.gridData->subColor.a, c.subAlpha, 1e-3f) << c.w;
        const float before = grid.gridData->largeStep;
        grid.UpdateForWidth(0);
        EXPECT_EQ(grid.gridData->largeStep, before) << "a width of 0 keeps the spacing";
    }
    EXPECT_EQ(Sticker3D::GridController::LargeStep(0.5f), 0.1f);
    EXPECT_FALSE(Sticker3D::GridController::LargeStep(NAN));
}

TEST(StickerGridTest, SegmentsSkipEmptyOnesAndRefuseBadSpacing) {
    Sticker3D::GridOverlay overlay;
    overlay.gridData = Sticker3D::GridData(true, false, {1, 0, 1}, 0.5f, 0.1f, {0, 0, 0}, {0, 1, 0, 1}, {0, 1, 0, 1});
    EXPECT_EQ(overlay.Segments().size(), 6u) << "3 along x, 3 along z, the zero-height ones skipped";
    // A step of 0 would never get across the range, so it must give no lines at all.
    overlay.gridData->largeStep = 0;
    EXPECT_TRUE(overlay.Segments().empty());
    // Over a length of 1 this means some 10000 lines each way; the whole grid is refused, not cut
    // short at the cap.
    overlay.gridData->largeStep = 1e-4f;
    EXPECT_TRUE(overlay.Segments().empty()) << "more than the segment cap";
}

}  // namespace
