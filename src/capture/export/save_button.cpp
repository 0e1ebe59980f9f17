#include "capture/export/save_button.h"

#include "capture/editor/postprocess_controller.h"
#include "engine/core/log.h"
#include "engine/gui/selectable.h"
#include "hub/complex_recording_controller.h"

void SaveButton::Start() {
    if (saveButton) saveButton->onClick.Add(this, &SaveButton::OnClickSaveButton);
    if (cancelButton) cancelButton->onClick.Add(this, &SaveButton::CloseSaveButtonMenu);
    if (gifButton) gifButton->onClick.Add(this, &SaveButton::SelectGif);
    if (videoButton) videoButton->onClick.Add(this, &SaveButton::SelectVideo);
}

// Saving a still picture leaves the button disabled, so enabling the component again makes it
// usable for the next result.
void SaveButton::OnEnable() { SetInteractable(true); }

void SaveButton::SetInteractable(bool interactable) {
    if (saveButton) saveButton->SetInteractable(interactable);
}

void SaveButton::OnClickSaveButton() {
    auto* editor = PostprocessController::Instance();
    if (!editor) return;
    if (saveButtonOpened) {
        // SetSavingMode can clear both flags; a click then does nothing and the menu stays open.
        if (!isGifMode && !isVideoMode) return;
        SetInteractable(false);
        engine::Log::Info("Saving video or gif");
        CloseSaveButtonMenu();
        ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(true);
        editor->SaveVideo(PostprocessController::SavingOptions(isGifMode, isVideoMode));
    } else {
        if (!editor->IsStaticImageResult()) {
            SetInteractable(true);
            OpenSaveButtonMenu();
            return;
        }
        SetInteractable(false);
        ComplexRecordingController::ShowLoadingPanel.RaiseIfExists(true);
        editor->SaveVideo(PostprocessController::SavingOptions(false, false));
    }
}

void SaveButton::OpenSaveButtonMenu() {
    saveButtonOpened = true;
    if (saveButtonPanel) saveButtonPanel->SetActive(true);
    if (cancelButton) cancelButton->gameObject().SetActive(true);
}

void SaveButton::CloseSaveButtonMenu() {
    SetInteractable(true);
    saveButtonOpened = false;
    if (saveButtonPanel) saveButtonPanel->SetActive(false);
    if (cancelButton) cancelButton->gameObject().SetActive(false);
}

// Pressing GIF in video mode gives GIF on and video off; pressing it again swaps back to video.
// Whatever the flags were before, exactly one is set afterwards.
void SaveButton::SelectGif() {
    bool oldGif = isGifMode;
    isGifMode = !isGifMode;
    isVideoMode = oldGif;
    UpdateSelection();
}

void SaveButton::SelectVideo() {
    bool oldVideo = isVideoMode;
    isVideoMode = !isVideoMode;
    isGifMode = oldVideo;
    UpdateSelection();
}

void SaveButton::UpdateSelection() {
    if (videoSeletor) videoSeletor->SetActive(isVideoMode);
    if (gifSeletor) gifSeletor->SetActive(isGifMode);
}

void SaveButton::SetSavingMode(bool isGif, bool isVideo) {
    isGifMode = isGif;
    isVideoMode = isVideo;
    UpdateSelection();
}
