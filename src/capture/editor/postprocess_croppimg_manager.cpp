#include "capture/editor/postprocess_croppimg_manager.h"

#include "engine/core/log.h"

void PostprocessCroppimgManager::HoldScreenshotLocal(engine::Texture2D& screenshot) {
    engine::Log::Info("HoldScreenshotLocal");
    holdedScreenshot_ = &screenshot;
}

void PostprocessCroppimgManager::Activate() {
    if (croppingButton) croppingButton->SetActive(true);
}

void PostprocessCroppimgManager::Deactivate() {
    if (croppingButton) croppingButton->SetActive(false);
}

bool PostprocessCroppimgManager::IsCropOpen() const { return imageCropper && imageCropper->activeSelf(); }

void PostprocessCroppimgManager::CancelCrop() {
    if (imageCropper) imageCropper->SetActive(false);
}
