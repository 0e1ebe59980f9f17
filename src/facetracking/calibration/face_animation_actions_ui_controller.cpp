/*
 * Fills one block from a watcher: a row is instantiated for each entry of FaceActions and bound to
 * it by index, the effect's type name is shown, and the nested scroll is linked to an outer one.
 * Initialize only adds rows, so it expects a freshly instantiated block.
 */
#include "facetracking/calibration/face_animation_actions_ui_controller.h"

#include "engine/core/game_object.h"
#include "facetracking/calibration/action_unit_ranges.h"
#include "facetracking/calibration/face_animation_action_ui_controller.h"

namespace FaceTracker {

void FaceAnimationActionsUiController::Initialize(FaceEffectController* watcher) {
    effect = watcher;
    if (!watcher) return;
    if (rowTemplate && actionsParent) {
        for (int i = 0; i < static_cast<int>(watcher->FaceActions.size()); ++i) {
            auto& row = engine::GameObject::Instantiate(*rowTemplate, actionsParent.get());
            row.SetActive(true);
            if (auto* ui = row.GetComponent<FaceAnimationActionUiController>()) ui->Initialize(watcher, i);
        }
    }
    if (activateEffectTypeText) activateEffectTypeText->SetText(EffectTypeName(watcher->Effect.Type));
    if (scroll) {
        // The walk starts at the parent, so a ScrollRect on the block itself is not taken for the
        // outer one, and it ends at the nearest match.
        for (auto* t = transform().parent(); t; t = t->parent()) {
            if (auto* outer = t->gameObject().GetComponent<engine::ScrollRect>()) {
                scroll->SetParentScrollRect(outer);
                break;
            }
        }
    }
}

void FaceAnimationActionsUiController::Remap(const engine::CloneMap& map) {
    map.Remap(activateEffectTypeText);
    map.Remap(actionsParent);
    map.Remap(rowTemplate);
    map.Remap(scroll);
    map.Remap(effect);
}

}  // namespace FaceTracker
