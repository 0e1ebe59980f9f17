/*
 * Keeps one tuning block per effect watcher of the mask on index 0. Each Update checks whether the
 * watcher list is empty or its first reference is gone; if so, it removes the blocks, searches the
 * scene again and builds new ones. While nothing is found the panel stays hidden and the search
 * repeats every frame. Independently of this, the button slides the panel in and out.
 */
#include "facetracking/calibration/action_units_calibrator.h"

#include "engine/core/game_object.h"
#include "facetracking/calibration/face_animation_actions_ui_controller.h"
#include "facetracking/masks/face_mask_controller.h"

namespace FaceTracker {

bool ActionUnitsCalibrator::isPanelShowed() const {
    return movePanel && movePanel->anchorMin().x == 0 && movePanel->anchorMax().x == 1;
}

void ActionUnitsCalibrator::ShowHideClickHandler() {
    if (!movePanel) return;
    // Shown means anchors 0..1, so the toggle moves to 1..2, one full parent width to the right,
    // and back; the y anchors are kept.
    const float left = isPanelShowed() ? 1 : 0;
    movePanel->SetAnchorMin({left, movePanel->anchorMin().y});
    movePanel->SetAnchorMax({left + 1, movePanel->anchorMax().y});
}

void ActionUnitsCalibrator::Start() {
    if (showHideBtn) showHideBtn->onClick.Add(this, &ActionUnitsCalibrator::ShowHideClickHandler);
}

bool ActionUnitsCalibrator::NeedsWatchers() const { return effects.empty() || !effects.front(); }

void ActionUnitsCalibrator::Update() {
    if (NeedsWatchers()) {
        RemoveBlocks();
        effects.clear();
        for (auto* mask : engine::GameObject::FindObjectsOfType<FaceMaskController>()) {
            if (mask->FaceMaskIndex() != 0) continue;
            for (auto* watcher : mask->gameObject().GetComponents<FaceEffectController>()) effects.emplace_back(watcher);
            if (!effects.empty()) BuildBlocks();
            // Only the first mask found on index 0 counts, even when it has no watchers.
            break;
        }
    }
    if (NeedsWatchers()) {
        if (uiPanel) uiPanel->SetActive(false);
        RemoveBlocks();
    }
}

void ActionUnitsCalibrator::BuildBlocks() {
    if (uiPanel) uiPanel->SetActive(true);
    if (!blockTemplate || !parent) return;
    for (const auto& watcher : effects) {
        auto& block = engine::GameObject::Instantiate(*blockTemplate, parent.get());
        block.SetActive(true);
        if (auto* ui = block.GetComponent<FaceAnimationActionsUiController>()) ui->Initialize(watcher.get());
    }
}

void ActionUnitsCalibrator::RemoveBlocks() {
    // DestroyImmediate is needed because the loop rereads childCount: a deferred destroy would
    // never let it reach zero. Everything under parent goes, so blockTemplate must live elsewhere.
    if (!parent) return;
    while (parent->childCount() > 0) engine::Object::DestroyImmediate(&parent->GetChild(parent->childCount() - 1)->gameObject());
}

}  // namespace FaceTracker
