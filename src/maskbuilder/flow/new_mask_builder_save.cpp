// The save road of the builder's screens.

#include <string>

#include "account/account_controll.h"
#include "account/sign_in_switch.h"
#include "backend/uploads/object_uploading_handler.h"
#include "engine/core/log.h"
#include "facetracking/catalogue/mask_data.h"
#include "maskbuilder/camera/mask_builder_camera_controller.h"
#include "maskbuilder/flow/mask_upload_package.h"
#include "maskbuilder/flow/new_mask_builder_controller.h"
#include "maskbuilder/host/mask_builder_controller.h"
#include "maskbuilder/ui/mask_save_panel.h"
#include "ui/popups/error_message_controller.h"

namespace MaskBuilder {

// A signed-in user goes straight to the form; otherwise the form opens from the sign-in callback,
// if this controller still exists by then.
void newMaskBuilderController::BeforeSaveCeck() {
    if (state_ != ScreenState::Main) return;
    if (accountC && accountC->IsLoggedIn()) return ShowSaveMaskPanel();
    if (!signInSwitch) {
        engine::Log::Error("Mask builder: no sign-in entry for the save");
        return;
    }
    engine::Ref<newMaskBuilderController> self(this);
    signInSwitch->TryLogin(
        [self] {
            if (self) self->ShowSaveMaskPanel();
        },
        nullptr, maskSavePanel::kSignInMessage, false);
}

void newMaskBuilderController::ShowSaveMaskPanel() {
    // The state is tested again because sign-in may finish after the user has left the main
    // screen.
    if (state_ != ScreenState::Main || !savePanel || !host) return;
    // The scale is reset before GetPreview runs, so the form's picture is requested with the
    // camera already reset.
    if (auto* camera = MaskBuilderCameraController::Instance()) camera->ResetScale();
    engine::Ref<newMaskBuilderController> self(this);
    savePanel->ShowPanel(
        [self] {
            if (self) self->SaveMask();
        },
        host->GetPreview());
}

void newMaskBuilderController::SaveMask() {
    if (!host) return;
    std::string error;
    // The working folder must be written first, since SaveAndUpload packs what is on disk.
    if (!host->SaveMaskAsCurrentForUpload(&error)) {
        engine::Log::Error("Mask builder: the mask was not written for the upload: " + error);
        if (errors) errors->ShowMessage("The mask could not be saved: " + error, true);
        return;
    }
    SaveAndUpload();
}

bool newMaskBuilderController::SaveAndUpload() {
    std::string error;
    const auto files = PackMaskForUpload(MaskData::GetCurrentLocalMaskFolderPath(false), &error);
    if (!files || !savePanel) {
        // Packing succeeded here and only the form is missing, so error has no reason yet and gets
        // one for the message.
        if (files) error = "no save form";
        engine::Log::Error("Mask builder: the mask was not packed for the upload: " + error);
        if (errors) errors->ShowMessage("The mask could not be saved: " + error, true);
        return false;
    }
    // The form's entries are read while the builder is still open.
    const Media3dUploadData data =
        savePanel->GetData(files->archive.string(), files->preview.string(), Backend::AlbumsConroller::contentType::mask);
    Backend::ObjectUploadingHandler::CreateInstance(data);
    // Closed only after the upload has its data, so the failures above keep the builder and the
    // user's work open. SaveMask has already tested host.
    host->CloseMaskBuilder();
    return true;
}

}  // namespace MaskBuilder
