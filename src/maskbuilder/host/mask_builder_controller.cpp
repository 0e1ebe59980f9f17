/*
 * Opens, previews, saves and closes the mask document on behalf of the camera screen. Opening
 * replaces the working texture with a fresh copy of the empty template, sends that copy out with
 * the open event, and only then creates the new document. Saving captures a front preview, hands
 * it to MaskData with the document's data and destroys it again. Both ways of closing raise the
 * close event, drop the drawing mask and reopen the recording panel, in different orders; only the
 * way without saving destroys the document too.
 */
#include "maskbuilder/host/mask_builder_controller.h"

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/resources.h"
#include "facetracking/catalogue/mask_data.h"
#include "maskbuilder/camera/mask_builder_camera_controller.h"
#include "maskbuilder/document/mask_builder_instance.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "hub/mode_hub.h"

namespace MaskBuilder {

void MaskBuilderController::Start() {
    toggleAnchorPoints.Create();
    toggleAnchorPointsVisibility.Create();
}

void MaskBuilderController::OnDestroy() {
    if (auto* texture = currentBuildMask_.get()) engine::Object::Destroy(texture);
}

engine::Texture2D* MaskBuilderController::MaskTemplateEmpty() {
    if (maskTemplateEmpty_) return maskTemplateEmpty_.get();
    engine::Texture2D* loaded = engine::Resources::Load<engine::Texture2D>("MaskBuilder/MaskTemplateEmpty");
    if (!loaded) {
        engine::Log::Error("Mask builder: no resource \"MaskBuilder/MaskTemplateEmpty\"; an empty mask is used");
        loaded = &engine::AssetStore::Create<engine::Texture2D>(kPreviewSide, kPreviewSide);
    }
    maskTemplateEmpty_ = loaded;
    return loaded;
}

engine::Texture2D* MaskBuilderController::CopyTexture(const engine::Texture& texture) {
    // The result is a texture of its own, so painting on it or destroying it in OpenMB leaves the
    // cached template as it was.
    auto& copy = engine::AssetStore::Create<engine::Texture2D>(texture.width(), texture.height());
    copy.SetPixels(texture.GetPixels());
    copy.Apply();
    return &copy;
}

void MaskBuilderController::OpenMaskBuilder() {
    engine::Log::Info("Mask builder: a new mask");
    OpenMB();
    if (maskBuilderInstance) maskBuilderInstance->CreateNewMask();
}

void MaskBuilderController::OpenMB() {
    // The member holds the builder's handle on the previous copy; it has to be destroyed before
    // the handle is overwritten, or every opening would leave a texture behind.
    if (auto* old = currentBuildMask_.get()) engine::Object::DestroyImmediate(old);
    currentBuildMask_ = CopyTexture(*MaskTemplateEmpty());
    OnOpenMaskBuilder.RaiseIfExists(currentBuildMask_.get());
}

engine::Texture2D* MaskBuilderController::GetPreview() {
    MaskBuilderCameraController* camera = maskBuilderCameraController.get();
    if (!camera) camera = engine::GameObject::FindObjectOfType<MaskBuilderCameraController>();
    if (!camera) return nullptr;
    camera->SetFrontPosition(false);
    HidePreviewObjects();
    // The orbit handle is no part of the mask.
    engine::Transform* head = drawingController && drawingController->currDrawingMask()
                                  ? &drawingController->currDrawingMask()->transform()
                                  : nullptr;
    engine::Transform* arrows = head ? head->Find("MBArrows") : nullptr;
    // The state before the capture is kept, so a hint that was already hidden is not switched on
    // by taking a preview.
    const bool arrowsShown = arrows && arrows->gameObject().activeSelf();
    if (arrowsShown) arrows->gameObject().SetActive(false);
    engine::Texture2D* preview = camera->CreatePreviewTexture(kPreviewSide);
    camera->SetFrontPosition(false);
    if (preview && (preview->width() != kPreviewSide || preview->height() != kPreviewSide))
        preview->ScaleBilinear(kPreviewSide, kPreviewSide);
    if (arrowsShown) arrows->gameObject().SetActive(true);
    ShowPreviewObjects();
    return preview;
}

bool MaskBuilderController::SaveMaskAsCurrentForUpload(std::string* error) {
    if (!maskBuilderInstance) {
        if (error) *error = "no document";
        return false;
    }
    engine::Texture2D* preview = GetPreview();
    if (!preview) {
        if (error) *error = "no preview camera";
        return false;
    }
    const bool ok = MaskData::SaveLocalMask(maskBuilderInstance->currMaskData(), *preview, error);
    // GetPreview passes ownership to its caller. The texture has served its purpose once
    // SaveLocalMask returns, so it goes whether the write succeeded or failed.
    engine::Object::DestroyImmediate(preview);
    return ok;
}

void MaskBuilderController::CloseMaskBuilder() {
    if (modeController) modeController->OpenRecordingPanel(true, false, false, true);
    if (drawingController) drawingController->DestroyDrawingMask();
    OnCloseMaskBuilder.RaiseIfExists(std::string());
}

void MaskBuilderController::CloseWithoutSaving() {
    OnCloseMaskBuilder.RaiseIfExists(std::string());
    if (drawingController) drawingController->DestroyDrawingMask();
    if (maskBuilderInstance) maskBuilderInstance->DestroyMask();
    if (modeController) modeController->OpenRecordingPanel(true, false, false, true);
}

void MaskBuilderController::HidePreviewObjects() {
    for (auto& object : objectsToHideOnScreenShot)
        if (object) object->SetActive(false);
}

void MaskBuilderController::ShowPreviewObjects() {
    // Each listed object is switched on whatever its state was before the capture, unlike the
    // arrows in GetPreview.
    for (auto& object : objectsToHideOnScreenShot)
        if (object) object->SetActive(true);
}

void MaskBuilderController::SetCameraViewMode(ViewMode mode) {
    MaskBuilderCameraController* camera = maskBuilderCameraController.get();
    switch (mode) {
        case ViewMode::Left:
            if (camera) camera->SetLeftPosition(false);
            return;
        case ViewMode::Front:
            if (camera) camera->SetFrontPosition(false);
            return;
        case ViewMode::Right:
            if (camera) camera->SetRightPosition(false);
            return;
        case ViewMode::TwoD:
            if (camera) camera->SetFrontPosition(true);
            return;
    }
    // Each named mode returns from its case, so this is reached only by a number cast to the enum
    // from outside it, such as 4; the camera then stays where it is.
    engine::Log::Error("Mask builder: viewMode out of range");
}

}  // namespace MaskBuilder
