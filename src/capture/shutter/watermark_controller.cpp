/*
 * Shows the watermark graphic at once and hides it after a delay, with at most one hide pending.
 */
#include "capture/shutter/watermark_controller.h"

using namespace engine;

void WatermarkController::ShowWatermark() {
    if (hideRoutine_) StopRoutine(hideRoutine_);
    hideRoutine_ = {};
    SetShown(true);
}

void WatermarkController::HideWatermark() {
    if (hideRoutine_) StopRoutine(hideRoutine_);
    hideRoutine_ = {};
    // Inactive, so the delayed routine is skipped and the hide happens at once.
    if (!gameObject().activeInHierarchy()) {
        SetShown(false);
        return;
    }
    hideRoutine_ = StartRoutine(HideLater());
}

Routine WatermarkController::HideLater() {
    co_await WaitForSeconds{kHideDelay};
    SetShown(false);
}

void WatermarkController::SetShown(bool shown) {
    shown_ = shown;
    if (view && view.get() != &gameObject()) view->SetActive(shown);
}
