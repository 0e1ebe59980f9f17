// The camera scene places every component its screens use: each on its object, with the object
// shown or hidden and the component enabled as the screen starts.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/scenes/scenes.h"
#include "arworld/close_far_ctrl.h"
#include "arworld/object_placing_in_2d_manager.h"
#include "arworld/planes/plane_activator.h"
#include "arworld/planes/plane_visualization_vertical_fix.h"
#include "capture/editor/cropp_video_controller.h"
#include "capture/editor/postprocess_controller.h"
#include "capture/editor/video_cropping_controller.h"
#include "capture/filters/filter_controller.h"
#include "capture/filters/filter_on_photo_mat_switcher.h"
#include "capture/options/swiped_options.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/gui/slider.h"
#include "engine/gui/ui_driver.h"
#include "platform/android/phone_services.h"
#include "platform/ar/ar_availability.h"
#include "shell/services/android_status_bar_controller.h"
#include "support/engine_fixture.h"
#include "ui/grids/pagination_controller.h"
#include "ui/popups/blured_texture_controller.h"
#include "ui/popups/question_two_answers.h"
#include "ui/tips/rotation_panel_tips.h"
#include "ui/toggles/toggle_controller.h"
#include "ui/toggles/toggle_label_colors.h"

using namespace engine;
using platform::ar::ARAvailability;
using platform::ar::ARSessionState;

namespace {
// Both tests read a scene that has already started, so the constructor does all the preparation
// and its order matters: device state, scene registration, load, start-up frames, then the editor.
class PlacedComponentsTest : public testing_support::EngineTest {
protected:
    PlacedComponentsTest() {
        // Set before the scene loads, so a component that asks about AR while it starts already
        // finds the session Ready.
        ARAvailability::ConfigureDevice(ARSessionState::Ready, 3);
        ARAvailability::Reset();
        // LoadScene(0) picks a scene by its place in the build list, so the list has to be filled
        // first.
        app::scenes::RegisterBuildScenes();
        SceneManager::LoadScene(0);
        // Ten frames give the start-up work of the scene time to run; the tests look at the state
        // it leaves behind.
        Frames(10);
        // The editor's objects are built when it is first asked for.
        PostprocessController::Instance();
        // A frame for the newly built editor objects to start in, before the tests look up paths
        // under PostprocessCanvas.
        Frames(1);
    }
};

// Gives GetComponent of each type one common signature, so that unrelated component types fit in a
// single table. An object without the component yields null, which the caller checks.
template <class T>
Component* Find(GameObject& go) {
    return go.GetComponent<T>();
}
}  // namespace

TEST_F(PlacedComponentsTest, EachComponentIsOnItsObject) {
    struct Row {
        const char* path;
        // Used only in the trace text; the lookup itself goes through get, so a wrong name here
        // changes the message and not the result.
        const char* component;
        std::function<Component*(GameObject&)> get;
        std::optional<bool> shown;  // the object's own active flag; none where the screen decides
    };
    const Row rows[] = {
        {"CameraFiltersController/FilterTemplates/Vignette", "FIlterOnPhotoMatSwitcher", Find<FIlterOnPhotoMatSwitcher>,
         false},
        {"Services", "AndroidStatusBarController", Find<AndroidStatusBarController>, true},
        {"ComplexRecordingPanel/SwipedOptions", "SwipedOptions", Find<SwipedOptions>, true},
        {"PostprocessCanvas/VideoCroppingPanel", "CroppVideoController", Find<CroppVideoController>, false},
        {"VideoCroppingController", "VideoCroppingController", Find<VideoCroppingController>, true},
        {"CloseFar", "closeFarCtrl", Find<closeFarCtrl>, false},
        {"QuestionTwoAnswersCanvas/BluredBackdrop", "BluredTextureController", Find<BluredTextureController>, false},
        {"QuestionTwoAnswersCanvas/BluredBackdrop/QuestionTwoAnswers", "QuestionTwoAnswers",
         Find<QuestionTwoAnswers>, false},
        {"LibraryCanvas/SearchFrame/LibrarySearch/Results/Pagination", "PaginationController",
         Find<PaginationController>, true},
        {"ARInstantiateController/ARPlacementCanvas/RotationTips", "RotationPanelTips", Find<RotationPanelTips>, true},
        {"ComplexRecordingPanel/RecordingToggles/TogglesBar/Mirroring", "UI.ToggleController",
         Find<UI::ToggleController>, std::nullopt},
        {"ComplexRecordingPanel/RecordingToggles/TogglesBar/Gyro", "ToggleTextColorController",
         Find<ToggleTextColorController>, std::nullopt},
        {"ARPlaneTemplate", "PlaneActivator", Find<PlaneActivator>, false},
        {"ARPlaneTemplate/Occluder", "PlaneVisualizationVerticalFix", Find<PlaneVisualizationVerticalFix>, true},
    };
    for (const Row& row : rows) {
        // The checks below are the same for each row, so without this trace a failure would not
        // tell which component it concerns.
        SCOPED_TRACE(std::string(row.component) + " on " + row.path);
        GameObject* go = UiDriver::Find(row.path);
        // A missing object or component ends the whole test at that row, because the lines after
        // it dereference the pointer.
        ASSERT_NE(go, nullptr);
        Component* component = row.get(*go);
        ASSERT_NE(component, nullptr);
        // The enabled flag is separate from the object's visibility: the Vignette row expects a
        // hidden object whose component is enabled all the same.
        EXPECT_TRUE(component->enabled());
        // Tests whether the optional holds a value, not what the value is: a row with false still
        // enters and demands a hidden object, while the two nullopt rows, Mirroring and Gyro, skip
        // the check. activeSelf leaves parents out, so a row can expect true under a hidden
        // parent.
        if (row.shown) EXPECT_EQ(go->activeSelf(), *row.shown);
    }
}

// The references the placed components work through lead where their screens need them.
TEST_F(PlacedComponentsTest, PlacedComponentsAreWired) {
    auto& vignette = *UiDriver::Find("CameraFiltersController/FilterTemplates/Vignette");
    auto& photo = *vignette.GetComponent<FIlterOnPhotoMatSwitcher>();
    ASSERT_TRUE(photo.targetMat);
    // The photo material has to be a different object from the one the FilterController beside it
    // holds; a null check alone would let a shared material pass.
    EXPECT_NE(photo.targetMat.get(), vignette.GetComponent<FilterController>()->filerMat.get());

    auto* flat = GameObject::FindObjectOfType<ObjectPlacingIn2DManager>(true);
    ASSERT_NE(flat, nullptr);
    auto& handle = *UiDriver::Find("CloseFar")->GetComponent<closeFarCtrl>();
    EXPECT_EQ(flat->closeAndFar.get(), &handle.gameObject());
    // A null parent puts boundB at the scene root, so moving the handle or another object does not
    // carry the bound along.
    EXPECT_EQ(handle.boundB->gameObject().transform().parent(), nullptr);
    // The handle and the placing manager must hold the same bound and, below, the same camera; two
    // look-alike objects would pass a null check but drift apart.
    EXPECT_EQ(&handle.boundB->gameObject(), flat->boundingB.get());
    EXPECT_EQ(handle.camera.get(), flat->objectsCamera.get());

    auto& ask = *UiDriver::Find("QuestionTwoAnswersCanvas/BluredBackdrop/QuestionTwoAnswers")->GetComponent<QuestionTwoAnswers>();
    // Fatal on failure, since the next line goes through parentPanel.
    ASSERT_TRUE(ask.parentPanel && ask.acceptAnswer && ask.declineAnswer);
    EXPECT_TRUE(ask.parentPanel->bg);

    auto& trim = *UiDriver::Find("VideoCroppingController")->GetComponent<VideoCroppingController>();
    // Compares identity with the object found by path, then reaches the sliders through the
    // controller's own reference, as the controller would.
    EXPECT_EQ(trim.croppingPanel.get(), UiDriver::Find("PostprocessCanvas/VideoCroppingPanel"));
    auto& sliders = *trim.croppingPanel->GetComponent<CroppVideoController>();
    EXPECT_TRUE(sliders.minSlider && sliders.maxSlider);

    auto& strip = *UiDriver::Find("ComplexRecordingPanel/SwipedOptions")->GetComponent<SwipedOptions>();
    EXPECT_EQ(strip.aspectRatioOptions.size(), 3u);
    auto& tips = *UiDriver::Find("ARInstantiateController/ARPlacementCanvas/RotationTips")->GetComponent<RotationPanelTips>();
    EXPECT_TRUE(tips.arrows);

    // The status bar was styled at start.
    using platform::android::StatusBar;
    EXPECT_EQ(StatusBar::statusBarState(), platform::android::StatusBarState::TranslucentOverContent);
    EXPECT_EQ(StatusBar::navigationBarColor(), 0u);
}
