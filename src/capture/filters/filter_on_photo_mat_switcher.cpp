/*
 * Swaps a filter's material for the duration of a photo. The component listens to the shutter
 * event while it is enabled; the handler switches the material and starts a routine that puts it
 * back. Both share switched_, which keeps a single restore pending.
 */
#include "capture/filters/filter_on_photo_mat_switcher.h"

#include "capture/filters/filter_controller.h"
#include "capture/shutter/recording_button.h"
#include "engine/core/game_object.h"

void FIlterOnPhotoMatSwitcher::OnEnable() {
    if (!filterController) filterController = gameObject().GetComponent<FilterController>();
    RecordingButton::onBeforePhotoTaken.Create().Add(this, &FIlterOnPhotoMatSwitcher::BeforePhotoTaken);
}

void FIlterOnPhotoMatSwitcher::OnDisable() {
    if (auto* e = RecordingButton::onBeforePhotoTaken.get()) e->Remove(this, &FIlterOnPhotoMatSwitcher::BeforePhotoTaken);
    // Disabling can come before the routine's next frame, so the live material is restored here.
    // SwitchBack does nothing when no switch is pending.
    SwitchBack();
}

void FIlterOnPhotoMatSwitcher::BeforePhotoTaken() {
    if (!filterController) return;
    filterController->SwitchMaterial(targetMat.get());
    if (!switched_) StartRoutine(SwitchBackAfterPhoto());
    switched_ = true;
}

// The photo is rendered at the end of the frame of the press; the next frame draws live again.
engine::Routine FIlterOnPhotoMatSwitcher::SwitchBackAfterPhoto() {
    co_await engine::NextFrame{};
    SwitchBack();
}

void FIlterOnPhotoMatSwitcher::SwitchBack() {
    if (!switched_) return;
    switched_ = false;
    if (filterController) filterController->SwitchMaterial(filterController->filerMat.get());
}
