/*
 * Tests the debug tools that tweak face coefficients and flip the camera. The fixture builds the
 * tweak panel by hand and ties its Initialize to the face's started event; after that the mode
 * buttons decide which coefficients get a row. Rows are read back by name from the container's
 * children, and most expected counts are taken from the coefficient name list instead of being
 * written as numbers. The camera test adds its own objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "platform/ar/ar_face_coefficients.h"
#include "support/engine_fixture.h"
#include "tools/authoring/tool_bs_tweeker.h"
#include "tools/authoring/tool_bs_tweeks_spawner.h"
#include "tools/authoring/tool_camera_switch.h"

using namespace engine;
using platform::ar::ARFaceCoefficients;

namespace {

GameObject& UiObject(const std::string& name, Transform* parent = nullptr) {
    return GameObject::CreateWith(std::make_unique<RectTransform>(), name, parent);
}

class TweakToolsTest : public testing_support::EngineTest {
protected:
    // Everything the spawner refers to must be wired before the closing frame, since Initialize
    // runs from the started event and the first test expects rows right after set-up.
    TweakToolsTest() {
        auto& go = UiObject("Tweaks");
        spawner = &go.AddComponent<TOOL__BSTweeksSpawner>();
        auto& row = UiObject("Row", &go.transform());
        auto& tweeker = row.AddComponent<TOOL_BSTweeker>();
        tweeker.vSlider = &UiObject("Slider", &row.transform()).AddComponent<Slider>();
        tweeker.sliderValueText = &UiObject("Value", &row.transform()).AddComponent<Text>();
        tweeker.bsNameText = &UiObject("Name", &row.transform()).AddComponent<Text>();
        // The template is inactive and sits outside the Rows container, so Rows() does not count
        // it.
        row.SetActive(false);
        spawner->rowTemplate = &row;
        spawner->TweaksHolder = &UiObject("Holder", &go.transform());
        spawner->container = &UiObject("Rows", &spawner->TweaksHolder->transform()).transform();
        // Walks pointers to the four pointer fields, so the assignment through b fills each field
        // with a button of its own.
        for (auto* b : {&spawner->FaceMode, &spawner->MouthMode, &spawner->EyesMode, &spawner->ShowTweeksBtn})
            *b = &UiObject("Button", &go.transform()).AddComponent<Button>();
        coefficients = &GameObject::Create("Face").AddComponent<ARFaceCoefficients>();
        coefficients->started.Add(spawner, &TOOL__BSTweeksSpawner::Initialize);
        Frames(1);
    }

    // Children are dereferenced as rows, so each child of the container has to carry a
    // TOOL_BSTweeker.
    std::vector<std::string> Rows() const {
        std::vector<std::string> names;
        for (int i = 0; i < spawner->container->childCount(); ++i)
            names.push_back(spawner->container->GetChild(i)->GetComponent<TOOL_BSTweeker>()->bsName());
        return names;
    }
    // A name that matches several texts still adds one, because the matches are folded into a
    // single flag before counting.
    static size_t CountWith(std::initializer_list<const char*> texts) {
        size_t n = 0;
        for (const auto& name : ARFaceCoefficients::Names()) {
            bool kept = false;
            for (const char* t : texts) kept = kept || name.find(t) != std::string::npos;
            n += kept;
        }
        return n;
    }

    TOOL__BSTweeksSpawner* spawner = nullptr;
    ARFaceCoefficients* coefficients = nullptr;
};

TEST_F(TweakToolsTest, TheVisualiserStartsTheMouthGroupAndEachModeReplacesTheRows) {
    ASSERT_EQ(Rows().size(), CountWith({"mouth", "jaw", "tongue"}));
    EXPECT_EQ(Rows().front(), "jawForward");
    // The second press matters: if rows were added instead of replaced, the count would double.
    spawner->MouthMode->onClick.Raise();
    spawner->MouthMode->onClick.Raise();
    EXPECT_EQ(Rows().size(), CountWith({"mouth", "jaw", "tongue"})) << "one set of mouth rows";
    spawner->FaceMode->onClick.Raise();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"noseSneerLeft", "noseSneerRight"})) << "\"cheec\" matches no cheek";
    spawner->EyesMode->onClick.Raise();
    EXPECT_EQ(Rows().size(), CountWith({"eye", "brow"}));
}

TEST_F(TweakToolsTest, ARowShowsAndSetsItsCoefficient) {
    // Set before the eye rows exist, so the slider shows 0.25 only if it reads the coefficient
    // when it binds.
    coefficients->Set("browInnerUp", 0.25f);
    spawner->EyesMode->onClick.Raise();
    Frames(1);  // the rows bind their sliders when they start
    auto* row = spawner->container->GetChild(2)->GetComponent<TOOL_BSTweeker>();
    ASSERT_EQ(row->bsName(), "browInnerUp");
    EXPECT_FLOAT_EQ(row->vSlider->value(), 0.25f);
    EXPECT_EQ(row->sliderValueText->text(), "0.250");
    // The other direction: moving the slider writes through to the coefficient.
    row->vSlider->SetValue(0.75f);
    EXPECT_FLOAT_EQ(coefficients->value("browInnerUp"), 0.75f);

    spawner->ShowTweeksBtn->onClick.Raise();
    EXPECT_FALSE(spawner->TweaksHolder->activeSelf());
    spawner->ShowTweeksBtn->onClick.Raise();
    EXPECT_TRUE(spawner->TweaksHolder->activeSelf());
}

TEST_F(TweakToolsTest, TheCameraSwitchFlipsTheFacingOnlyWithASession) {
    using platform::ar::CameraFacingDirection;
    // The tool starts without a session, so the first call must leave User in place; with one
    // added, two calls go to World and back.
    auto& go = GameObject::Create("AR");
    auto& tool = go.AddComponent<TOOL_CameraSwitch>();
    tool.cameraManager = &go.AddComponent<platform::ar::ARCameraManager>();
    tool.cameraManager->requestedFacingDirection = CameraFacingDirection::User;
    tool.SwitchCamera();
    EXPECT_EQ(tool.cameraManager->requestedFacingDirection, CameraFacingDirection::User) << "no session";
    tool.session = &go.AddComponent<platform::ar::ARSession>();
    tool.SwitchCamera();
    EXPECT_EQ(tool.cameraManager->requestedFacingDirection, CameraFacingDirection::World);
    tool.SwitchCamera();
    EXPECT_EQ(tool.cameraManager->requestedFacingDirection, CameraFacingDirection::User);
}

}  // namespace
