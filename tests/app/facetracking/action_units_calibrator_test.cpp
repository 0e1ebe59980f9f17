/*
 * Checks the slider range of each face unit and the calibration panel that lets a user tune a worn
 * mask's thresholds. The fixture wires the panel and its two templates by hand, and a test then
 * puts masks into the scene and runs a frame so that the panel can pick them up. From the mask on
 * slot 0 the panel makes a block per watcher and a row per condition, which the tests read back
 * under the panel's parent object. Moving a row's slider writes straight into the watcher's
 * condition, so panel and mask share the same live threshold.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "facetracking/calibration/action_unit_ranges.h"
#include "facetracking/calibration/action_units_calibrator.h"
#include "facetracking/calibration/face_animation_action_ui_controller.h"
#include "facetracking/calibration/face_animation_actions_ui_controller.h"
#include "facetracking/effects/face_action_units_controller.h"
#include "facetracking/masks/face_mask_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace FaceTracker;

// Numbers with no range of their own, below, between or above the listed ones, fall back to 0 to
// 360. The range expected for 4 is the one the JawDrop slider shows in the panel test below.
TEST(ActionUnitRanges, ByUnitNumberWithOthersAtFullTurn) {
    struct Case {
        int type;
        float min, max;
    } cases[] = {
        {1, -0.6525f, 1.3721f}, {4, -0.6408f, 2.4882f}, {9, -7.1489f, 2.1579f},
        {23, -0.5256f, 1.7879f},  // the last unit
        {0, 0, 360},            {24, 0, 360},           {26, 0, 360}, {-1, 0, 360},
    };
    for (const auto& c : cases) {
        const auto range = ActionUnitsMinMax(static_cast<ActionUnitType>(c.type));
        EXPECT_EQ(range.min, c.min) << c.type;
        EXPECT_EQ(range.max, c.max) << c.type;
    }
    EXPECT_EQ(ActionUnitTypeName(ActionUnitType::JawDrop), "JawDrop");
    // A unit that has no name is shown as its number.
    EXPECT_EQ(ActionUnitTypeName(static_cast<ActionUnitType>(2)), "2");
}

namespace {

// Gives the object a RectTransform in place of the plain Transform; the cast for movePanel in the
// fixture depends on it.
GameObject& UiObject(const std::string& name, Transform* parent = nullptr) {
    return GameObject::CreateWith(std::make_unique<RectTransform>(), name, parent);
}

class CalibratorTest : public testing_support::EngineTest {
protected:
    CalibratorTest() {
        auto& canvas = UiObject("canvas");
        auto& rowTemplate = UiObject("row", &canvas.transform());
        auto& row = rowTemplate.AddComponent<FaceAnimationActionUiController>();
        row.actionUnitTypeText = &UiObject("type", &rowTemplate.transform()).AddComponent<Text>();
        row.conditionTypeText = &UiObject("condition", &rowTemplate.transform()).AddComponent<Text>();
        row.valueText = &UiObject("value", &rowTemplate.transform()).AddComponent<Text>();
        row.valueSlider = &UiObject("slider", &rowTemplate.transform()).AddComponent<Slider>();
        // The template sits under the canvas, not under the panel's parent object, so Rows() finds
        // copies only. It is switched off so that it does not act as a row itself.
        rowTemplate.SetActive(false);

        auto& blockTemplate = UiObject("block", &canvas.transform());
        auto& block = blockTemplate.AddComponent<FaceAnimationActionsUiController>();
        block.activateEffectTypeText = &UiObject("label", &blockTemplate.transform()).AddComponent<Text>();
        block.actionsParent = &UiObject("rows", &blockTemplate.transform()).transform();
        block.rowTemplate = &rowTemplate;
        blockTemplate.SetActive(false);

        auto& panelObject = UiObject("calibrator", &canvas.transform());
        panel = &panelObject.AddComponent<ActionUnitsCalibrator>();
        // The blocks' parent lies inside the content object, so hiding the content hides the
        // blocks with it.
        panel->uiPanel = &UiObject("content", &panelObject.transform());
        panel->parent = &UiObject("blocks", &panel->uiPanel->transform()).transform();
        panel->blockTemplate = &blockTemplate;
        panel->movePanel = static_cast<RectTransform*>(&UiObject("move", &panelObject.transform()).transform());
        // Full width, from 0 to 1, with a margin above and below. A slide by one whole width
        // therefore gives 1 to 2 and leaves the heights 0.2 and 0.8 alone.
        panel->movePanel->SetAnchorMin({0, 0.2f});
        panel->movePanel->SetAnchorMax({1, 0.8f});
        panel->showHideBtn = &UiObject("button", &panelObject.transform()).AddComponent<Button>();
    }

    // A worn mask on `slot` with the given watchers (each a list of conditions).
    GameObject& Mask(int slot, std::vector<std::vector<FaceAnimationAction>> watchers) {
        auto& mask = GameObject::Create("mask" + std::to_string(slot));
        mask.AddComponent<FaceMaskController>().faceMaskIndex = slot;
        mask.AddComponent<FaceActionUnitsController>();
        for (auto& conditions : watchers) {
            auto& watcher = mask.AddComponent<FaceEffectController>();
            // The list was passed by value, so moving the conditions out takes nothing from the
            // caller.
            watcher.FaceActions = std::move(conditions);
            watcher.Effect.Type = EffectType::StartParticle;
        }
        return mask;
    }

    // The order matters to callers: they take row 0 for the first condition of the first watcher.
    std::vector<FaceAnimationActionUiController*> Rows() const {
        return panel->parent->gameObject().GetComponentsInChildren<FaceAnimationActionUiController>();
    }

    ActionUnitsCalibrator* panel = nullptr;
};

}  // namespace

TEST_F(CalibratorTest, RowsFollowTheFirstFacesMaskAndMoveTheLiveThreshold) {
    // This mask is made first but sits on slot 1. It has one watcher against the other's two, so
    // the count of two below shows that the slot decides, not the order of creation.
    Mask(1, {{{ActionUnitType::JawDrop, ConditionType::BiggerThan, 0.2f, 0}}});
    auto& mask = Mask(0, {{{ActionUnitType::JawDrop, ConditionType::BiggerThan, 0.2f, 0},
                           {ActionUnitType::RotationX, ConditionType::SmallerThan, 30, 0}},
                          {}});
    Frames(1);
    ASSERT_TRUE(panel->uiPanel->activeSelf());
    ASSERT_EQ(panel->effects.size(), 2u);
    EXPECT_EQ(panel->parent->childCount(), 2);
    auto blocks = panel->parent->gameObject().GetComponentsInChildren<FaceAnimationActionsUiController>();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0]->activateEffectTypeText->text(), "StartParticle");

    auto rows = Rows();
    // The second watcher has no conditions: it still gets a block but adds no row, hence two
    // blocks and two rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->valueSlider->minValue(), -0.6408f);
    EXPECT_EQ(rows[0]->valueSlider->maxValue(), 2.4882f);
    EXPECT_EQ(rows[0]->valueSlider->value(), 0.2f);
    EXPECT_EQ(rows[0]->actionUnitTypeText->text(), "JawDrop");
    EXPECT_EQ(rows[0]->conditionTypeText->text(), "BiggerThan");
    // RotationX has no range of its own and gets the full turn, which holds its threshold of 30.
    EXPECT_EQ(rows[1]->valueSlider->minValue(), 0);
    EXPECT_EQ(rows[1]->valueSlider->maxValue(), 360);
    EXPECT_EQ(rows[1]->valueSlider->value(), 30);

    rows[0]->valueSlider->SetValue(1.0f);
    EXPECT_EQ(rows[0]->valueText->text(), "1");
    // Components come back in the order they were added, so index 0 is the watcher with both
    // conditions. Only the first one's value may move; the other stays at 30.
    auto* watcher = mask.GetComponents<FaceEffectController>()[0];
    EXPECT_EQ(watcher->FaceActions[0].Value, 1.0f);
    EXPECT_EQ(watcher->FaceActions[1].Value, 30);

    // The mask goes: the blocks go with it and the content hides.
    Object::DestroyImmediate(&mask);
    // The panel notices the loss on its next frame. The mask on slot 1 is still in the scene, yet
    // the content hides, as the panel does not switch over to another slot.
    Frames(1);
    EXPECT_FALSE(panel->uiPanel->activeSelf());
    EXPECT_EQ(panel->parent->childCount(), 0);
}

TEST_F(CalibratorTest, MaskWithoutWatchersLeavesTheContentHidden) {
    Mask(0, {});
    Frames(2);
    EXPECT_FALSE(panel->uiPanel->activeSelf());
    EXPECT_EQ(panel->parent->childCount(), 0);
}

TEST_F(CalibratorTest, ButtonSlidesThePanelOutAndBack) {
    Frames(1);
    EXPECT_TRUE(panel->isPanelShowed());
    panel->showHideBtn->onClick.Raise();
    EXPECT_FALSE(panel->isPanelShowed());
    // The anchors have moved by the time Raise returns, with no frame in between.
    EXPECT_EQ(panel->movePanel->anchorMin(), Vector2(1, 0.2f));
    EXPECT_EQ(panel->movePanel->anchorMax(), Vector2(2, 0.8f));
    panel->showHideBtn->onClick.Raise();
    EXPECT_TRUE(panel->isPanelShowed());
}
