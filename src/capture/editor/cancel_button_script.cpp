#include "capture/editor/cancel_button_script.h"

#include "capture/editor/postprocess_controller.h"
#include "capture/editor/postprocess_croppimg_manager.h"
#include "capture/export/save_button.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/gui/selectable.h"
#include "engine/gui/touch_screen_keyboard.h"
#include "hub/native_hand_over.h"
#include "hub/mode_hub.h"

void CancelButtonScript::Start() {
    if (auto* button = gameObject().GetComponent<engine::Button>())
        button->onClick.Add(this, &CancelButtonScript::Cancel);
}

void CancelButtonScript::Update() {
    // While typing, the back key only closes the keyboard (the field ends its edit in LateUpdate).
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !engine::TouchScreenKeyboard::visible()) Cancel();
}

void CancelButtonScript::Cancel() {
    auto* crop = engine::GameObject::FindObjectOfType<PostprocessCroppimgManager>(true);
    if (crop && crop->IsCropOpen()) {
        crop->CancelCrop();
        return;
    }
    auto* editor = PostprocessController::Instance();
    // A running save ends in its result or gives the edit back; it is not cancelled halfway.
    if (!editor || editor->saving()) return;
    if (editor->source == FacebookInitializer::CreatedFileSource::UploadFromGallery) {
        editor->startedFromVelmorant = false;
        editor->source = FacebookInitializer::CreatedFileSource::CreateNew;
        // Handed-over media go back to the application that sent them.
        engine::Log::Info("Cancel of handed-over media");
        NativeHandOver::ReturnToCaller();
    }
    if (saveButton) saveButton->CloseSaveButtonMenu();
    editor->ClosePanel();
    editor->DeleteAllElements();
    editor->DiscardEditMedia();
    ModeHub::ExternalOpenPecordingPanelPrevirosState.RaiseIfExists();
}
