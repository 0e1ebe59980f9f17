/*
 * Remembers the most recently selected mask and lets the delete button act on it: the selection
 * event stores the record and shows the button for local masks alone, and a click deletes that
 * record by its UniqueName.
 */
#include "facetracking/masks/face_masks_ui_controller.h"

#include "engine/core/game_object.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"

namespace FaceTracker {

void FaceMasksUIController::OnEnable() {
    // wired_ stops a re-enable from adding the click handler again, as OnDisable takes back the
    // selection handler alone.
    if (!wired_ && deleteBtn) {
        deleteBtn->onClick.Add(this, &FaceMasksUIController::DeleteMask);
        wired_ = true;
    }
    FaceMaskInstantiateController::OnMaskSelected.Create().Add(this, &FaceMasksUIController::MaskSelected);
}

void FaceMasksUIController::OnDisable() {
    if (auto* e = FaceMaskInstantiateController::OnMaskSelected.get()) e->Remove(this, &FaceMasksUIController::MaskSelected);
}

void FaceMasksUIController::MaskSelected(const MaskData& record) {
    currMask = record;
    if (deleteBtn) deleteBtn->gameObject().SetActive(record.IsLocalMask());
}

void FaceMasksUIController::DeleteMask() {
    if (currMask.IsLocalMask()) FaceMasksData::Instance().DeleteLocalMaskByName(currMask.UniqueName);
}

void FaceMasksUIController::hideDelB() {
    if (deleteBtn) deleteBtn->gameObject().SetActive(false);
}

}  // namespace FaceTracker
