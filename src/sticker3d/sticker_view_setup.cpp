/*
 * Switches between the materials, animations and save views by closing the other panels before
 * opening the wanted one. OpenForState is the centre: it remembers the record and both callbacks,
 * so the save button and ToggleValueChangeHandler can reopen a view with what the last caller
 * passed. The preview texture belongs to this component, while the record is only borrowed. Panel
 * references may be empty and are tested before use.
 */
#include "sticker3d/sticker_view_setup.h"

#include <stdexcept>

#include "sticker3d/material_panels.h"
#include "sticker3d/preview_creating_panel.h"
#include "sticker3d/save_form.h"
#include "sticker3d/sticker_animations_panel.h"
#include "sticker3d/transform_controllers.h"

namespace Sticker3D {

void StickerViewSetupUIController::Start() {
    // A second Start would add the click handlers again, and one click would then run them twice.
    if (bound_) return;
    bound_ = true;
    engine::Ref<StickerViewSetupUIController> self(this);
    if (AnimationSaveBtn)
        AnimationSaveBtn->onClick.Add([self] {
            if (self) self->OpenForState(StickersState::PreviewSetup, self->stickerData, self->onFinished_, self->onCanceled_);
        });
    if (cancelBtn)
        cancelBtn->onClick.Add([self] {
            if (self) self->CancelHandler();
        });
}

void StickerViewSetupUIController::OnDestroy() {
    if (preview) engine::Object::Destroy(preview.get());
    preview = nullptr;
}

void StickerViewSetupUIController::SetPreview(engine::Texture2D* texture) {
    // Passing the texture already held must not destroy it; any other value, null included, frees
    // the old one.
    if (preview && preview.get() != texture) engine::Object::Destroy(preview.get());
    preview = texture;
}

void StickerViewSetupUIController::OpenForState(int state, StickerData* data, std::function<void()> onFinished,
                                                std::function<void()> onCanceled) {
    // The cast accepts any number; the overload called here does the range check, so 9 becomes
    // ComplexTransformSetup and throws.
    OpenForState(static_cast<StickersState>(state), data, std::move(onFinished), std::move(onCanceled));
}

void StickerViewSetupUIController::OpenForState(StickersState state, StickerData* data,
                                                std::function<void()> onFinished, std::function<void()> onCanceled) {
    // Checked before anything is stored or shown, so a rejected state leaves the current view,
    // record and callbacks as they were.
    if (state != StickersState::MaterialsSetup && state != StickersState::AnimationsSetup &&
        state != StickersState::PreviewSetup)
        throw std::out_of_range("state");
    stickerData = data;
    // The parameters are copies, so callers inside this class can pass onFinished_ and onCanceled_
    // themselves without losing them to the move.
    onFinished_ = std::move(onFinished);
    onCanceled_ = std::move(onCanceled);
    if (panel) panel->SetActive(true);
    if (previewCreatingPanel) previewCreatingPanel->ClosePanel();
    switch (state) {
        case StickersState::MaterialsSetup:
            if (stickerAnimationsUIPanel) stickerAnimationsUIPanel->ClosePanel();
            if (savePanel && savePanel->IsShown()) savePanel->HidePanel();
            if (stickerMaterialSetupUIController) stickerMaterialSetupUIController->OpenPanel(data);
            return;
        case StickersState::AnimationsSetup:
            if (stickerMaterialSetupUIController) stickerMaterialSetupUIController->ClosePanel();
            if (savePanel && savePanel->IsShown()) savePanel->HidePanel();
            if (stickerAnimationsUIPanel) stickerAnimationsUIPanel->OpenPanel(data);
            if (infoBtn) infoBtn->SetActive(true);
            return;
        // Only PreviewSetup gets here, because of the check at the top. The preview handed over is
        // null when none has been set.
        default:
            if (stickerMaterialSetupUIController) stickerMaterialSetupUIController->ClosePanel();
            if (stickerAnimationsUIPanel) stickerAnimationsUIPanel->ClosePanel();
            if (previewCreatingPanel) {
                previewCreatingPanel->InitForSticker(data);
                previewCreatingPanel->ExternalSetPreview(preview.get());
                previewCreatingPanel->ShowSavePanel();
            }
            if (infoBtn) infoBtn->SetActive(false);
            return;
    }
}

void StickerViewSetupUIController::ToggleValueChangeHandler(bool, int state) {
    OpenForState(static_cast<StickersState>(state), stickerData, onFinished_, onCanceled_);
}

void StickerViewSetupUIController::OpenPreviewCapture() {
    if (!previewCreatingPanel) return;
    if (stickerMaterialSetupUIController) stickerMaterialSetupUIController->ClosePanel();
    if (stickerAnimationsUIPanel) stickerAnimationsUIPanel->ClosePanel();
    if (savePanel && savePanel->IsShown()) savePanel->HidePanel();
    if (infoBtn) infoBtn->SetActive(false);
    previewCreatingPanel->OpenPanel(stickerData);
}

void StickerViewSetupUIController::CancelHandler() {
    engine::Ref<StickerViewSetupUIController> self(this);
    // The confirm panel may call this later, when the component could be gone, hence the test of
    // self. The view is hidden before onCanceled_ runs, as that callback may leave the scene.
    auto confirmed = [self] {
        if (!self) return;
        if (self->panel) self->panel->SetActive(false);
        if (self->onCanceled_) self->onCanceled_();
    };
    if (auto* confirm = StickerUploadingCancelUIController::Instance())
        confirm->OpenPanel(confirmed);
    else
        confirmed();
}

}  // namespace Sticker3D
