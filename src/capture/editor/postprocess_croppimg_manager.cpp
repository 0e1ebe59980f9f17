/*
 * Wires the crop button to the cropping screen: a press clears the editor's selection and sends
 * the held picture on, and does nothing while no picture is held.
 */
#include "capture/editor/postprocess_croppimg_manager.h"

#include "capture/editor/postprocess_controller.h"
#include "capture/editor/test_img_cropping.h"
#include "engine/core/log.h"
#include "engine/gui/selectable.h"
#include "platform/cropper/image_cropper.h"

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

void PostprocessCroppimgManager::OnEnable() {
    auto* button = croppingButton ? croppingButton->GetComponent<engine::Button>() : nullptr;
    // The stored id prevents a second subscription, because Start calls OnEnable again; with two
    // listeners one press would run Crop twice.
    if (button && !cropListener_) cropListener_ = button->onClick.Add([this] { Crop(); }, this);
}

void PostprocessCroppimgManager::OnDisable() {
    auto* button = croppingButton ? croppingButton->GetComponent<engine::Button>() : nullptr;
    if (button && cropListener_) button->onClick.Remove(cropListener_);
    // Cleared even when the button is gone, so that the next OnEnable can subscribe again.
    cropListener_ = 0;
}

void PostprocessCroppimgManager::Crop() {
    if (!holdedScreenshot_) return;
    if (auto* editor = PostprocessController::Instance()) editor->SetActivePostprocElement(nullptr);
    if (imageCropper)
        imageCropper->CropImage(holdedScreenshot_.get());
    else
        engine::Log::Error("The editor has no cropping screen");
}

bool PostprocessCroppimgManager::IsCropOpen() const { return platform::ImageCropper::Instance().IsOpen(); }

void PostprocessCroppimgManager::CancelCrop() { platform::ImageCropper::Instance().Cancel(); }
