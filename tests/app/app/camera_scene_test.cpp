/*
 * Loads the application's first build scene on a device set up as ready for AR and checks that the
 * camera screen's parts are wired to each other. The fixture does the loading, so a test starts
 * with a running scene, finds components by type even when they are inactive, and drives them
 * through events, direct calls or simulated taps. Frames or seconds are stepped between an action
 * and its check where the effect needs time to show. The expected state is also asserted before
 * several actions, so that the action itself must have caused the change.
 */
#include <gtest/gtest.h>

#include "app/scenes/scenes.h"
#include "account/account_controll.h"
#include "account/sign_in_panle_controll.h"
#include "account/sign_in_switch.h"
#include "capture/editor/postprocess_controller.h"
#include "capture/export/save_button.h"
#include "capture/gif/pro_gif_conroller.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/text.h"
#include "engine/gui/ui_driver.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"
#include "platform/ar/ar_availability.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/ar_masks_toogle.h"
#include "shell/modes/mode_controller.h"
#include "shell/modes/picking_controller.h"
#include "shell/onboarding/onbording_videos.h"
#include "engine/gui/image.h"
#include "support/engine_fixture.h"
#include "ui/popups/error_message_controller.h"

using namespace engine;
using platform::ar::ARAvailability;
using platform::ar::ARSessionState;

namespace {
class CameraSceneTest : public testing_support::EngineTest {
protected:
    // The order matters: the AR state is in place before the scene loads, so code that asks for it
    // during start-up gets the ready answer, and the scenes are registered before one is loaded by
    // index. The ten frames give start-up work spread over several frames time to run.
    CameraSceneTest() {
        ARAvailability::ConfigureDevice(ARSessionState::Ready, 3);
        ARAvailability::Reset();
        app::scenes::RegisterBuildScenes();
        SceneManager::LoadScene(0);
        Frames(10);
    }
};
}  // namespace

// The message is raised on the static event, not on the pop-up. With no listener attached nothing
// would open, so this covers the whole way from event to visible text.
TEST_F(CameraSceneTest, ErrorsReachThePopUp) {
    auto* hub = GameObject::FindObjectOfType<ComplexRecordingController>(true);
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->emc);
    GameObject& popup = hub->emc->gameObject();
    EXPECT_FALSE(popup.activeInHierarchy());
    ComplexRecordingController::ShowError.RaiseIfExists("The export failed", true);
    EXPECT_TRUE(popup.activeInHierarchy());
    ASSERT_TRUE(hub->emc->message);
    EXPECT_EQ(hub->emc->message->text(), "The export failed");
    // Waits half a second beyond the hide time, so the check doesn't land on the very moment of
    // closing.
    Seconds(ErrorMessageController::AutoHideSeconds + 0.5, 0.25);
    EXPECT_FALSE(popup.activeInHierarchy()) << "closed by itself";
}

// The editor is not built with the camera screen: the first asking builds it, wired, and only once.
TEST_F(CameraSceneTest, TheEditorIsBuiltWhenFirstAskedFor) {
    // The searches include inactive objects, so null means not built rather than hidden. They must
    // come before Instance(), whose first call does the building.
    EXPECT_EQ(GameObject::FindObjectOfType<PostprocessController>(true), nullptr);
    EXPECT_EQ(GameObject::FindObjectOfType<ProGifConroller>(true), nullptr);
    auto* onboarding = GameObject::FindObjectOfType<OnbordingVideos>(true);
    ASSERT_NE(onboarding, nullptr);
    EXPECT_FALSE(onboarding->editorPanel);

    PostprocessController* editor = PostprocessController::Instance();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->gameObject().name(), "PostprocessController") << "the scene's editor, not a bare one";
    ASSERT_TRUE(editor->postprocessPanel && editor->overlaysCamera && editor->canvasRect && editor->saveButton);
    EXPECT_EQ(editor->overlaysCamera->gameObject().name(), "PostprocessCamera");
    // The onboarding existed before the editor and had no panel then; building the editor must
    // also fill in this reference on an object already in the scene.
    EXPECT_EQ(onboarding->editorPanel.get(), editor->postprocessPanel.get());
    auto* gif = GameObject::FindObjectOfType<ProGifConroller>(true);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->recordingCamera->gameObject().name(), "ImageGifCamera");

    // Further frames and a second call to Instance(): a duplicate made by either would raise the
    // counts below to 2.
    Frames(2);
    EXPECT_EQ(PostprocessController::Instance(), editor);
    EXPECT_EQ(GameObject::FindObjectsOfType<PostprocessController>(true).size(), 1u);
    EXPECT_EQ(GameObject::FindObjectsOfType<ProGifConroller>(true).size(), 1u);
    EXPECT_FALSE(editor->postprocessPanel->activeInHierarchy()) << "built hidden, until something is opened";
}

TEST_F(CameraSceneTest, ModeHubSwitchesTheFaceMasks) {
    ASSERT_TRUE(ModeController::Instance);
    auto& modes = *ModeController::Instance;
    auto* masks = GameObject::FindObjectOfType<FaceTracker::FaceMaskInstantiateController>(true);
    ASSERT_NE(masks, nullptr);
    // The hub switches a whole object, so it must hold the very one that carries the mask
    // controller; otherwise the loop below would watch the wrong object.
    ASSERT_EQ(modes.masksContollers.get(), &masks->gameObject());
    struct Step {
        const char* name;
        std::function<void()> run;
        bool active;
    };
    // The steps run in order on one hub and keep its state. The expected values alternate false,
    // true, false, true, so from the second step on a switch that does nothing fails.
    const Step steps[] = {
        {"back camera with AR", [&] { modes.OpenRecordingPanel(false, true, false, true); }, false},
        {"front camera", [&] { modes.OpenRecordingPanel(true, false, false, true); }, true},
        {"recording panel hidden", [] { ModeController::ExternalCloseRecordingPanel.RaiseIfExists(); }, false},
        {"back camera without AR", [&] { modes.OpenRecordingPanel(false, false, false, true); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        Seconds(2, 0.1);
        EXPECT_EQ(masks->gameObject().activeSelf(), step.active);
    }
}

// The upload side is wired: the mode hub has its upload pop-ups, and the side panel's upload button
// asks a signed-out user to sign in.
TEST_F(CameraSceneTest, TheUploadButtonAsksASignedOutUserToSignIn) {
    auto* hub = GameObject::FindObjectOfType<ModeController>(true);
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hub->sucessUploadPanel);
    EXPECT_TRUE(hub->errorUploading);
    auto* entry = GameObject::FindObjectOfType<SignInSwitch>(true);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->switchPanel);
    // Asserted closed first, so that only the tap can account for the panel being open below. The
    // test itself signs nobody in.
    EXPECT_FALSE(entry->switchPanel->activeSelf());
    ASSERT_TRUE(UiDriver::Tap(eng(), "ComplexRecordingPanel/UploadButton"));
    Frames(3);
    EXPECT_TRUE(entry->switchPanel->activeSelf());
}

TEST_F(CameraSceneTest, TheContentStripSwitchesModesThroughTheStartPanel) {
    auto* picking = GameObject::FindObjectOfType<PickingController>(true);
    ASSERT_NE(picking, nullptr);
    EXPECT_FALSE(picking->panelPicking->activeSelf()) << "hidden until a switch leaves it up";
    EXPECT_TRUE(picking->aControll && picking->signInSwitch && picking->signInPanel && picking->activateProfilePanel);
    ASSERT_TRUE(picking->armt);
    Seconds(1);
    ASSERT_TRUE(picking->GetARStatus());
    auto& modes = *ModeController::Instance;
    // Starts from the front camera without AR, so the tap on Objects has to turn arMode on by
    // itself.
    modes.OpenRecordingPanel(true, false, false, true);
    Seconds(2);

    ASSERT_TRUE(UiDriver::Tap(eng(), "ComplexRecordingPanel/ContentStrip/MainButtons/Objects"));
    Seconds(1);
    EXPECT_TRUE(modes.arMode);
    EXPECT_FALSE(picking->panelPicking->activeSelf());
    auto& toggle = *picking->armt;
    ASSERT_TRUE(toggle.gameObject().activeInHierarchy()) << "the switch shows on the objects row";
    EXPECT_EQ(toggle.bg->sprite(), toggle.Active);

    // Leaving AR asks first; the answer switches to the face masks.
    ASSERT_TRUE(UiDriver::Tap(eng(), "ComplexRecordingPanel/ContentStrip/ARSwitch"));
    // The question needs a frame to come up before its Ok button can be tapped.
    Frames(1);
    ASSERT_TRUE(UiDriver::Tap(eng(), "ComplexRecordingPanel/ContentStrip/FromArQuestion/Ok"));
    Seconds(1);
    EXPECT_FALSE(modes.arMode);
    EXPECT_TRUE(modes.frontCamera);
    EXPECT_EQ(toggle.bg->sprite(), toggle.Inactive);
}
