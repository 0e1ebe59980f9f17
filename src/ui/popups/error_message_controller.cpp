/*
 * Shows the panel and, on request, starts a countdown that hides it; hiding or disabling stops the
 * countdown held in cd.
 */
#include "ui/popups/error_message_controller.h"

#include "engine/core/game_object.h"

void ErrorMessageController::ShowMessage(std::optional<std::string> eMessage, bool autoHide) {
    if (eMessage && message) message->SetText(*eMessage);
    gameObject().SetActive(true);
    if (!autoHide) return;
    // Under an inactive parent the object is not yet active, so the flag leaves the countdown to
    // OnEnable.
    if (gameObject().activeInHierarchy())
        cd = StartRoutine(Countdown());
    else
        autohideAfterEnable = true;
}

void ErrorMessageController::OnEnable() {
    if (anim) anim->Play("ErrorMessagePopup");
    if (autohideAfterEnable) cd = StartRoutine(Countdown());
    // Cleared so that a later enable does not hide a message shown without autoHide.
    autohideAfterEnable = false;
}

void ErrorMessageController::OnDisable() {
    if (cd) StopRoutine(cd);
}

void ErrorMessageController::HidePanel() {
    if (cd) StopRoutine(cd);
    gameObject().SetActive(false);
}

engine::Routine ErrorMessageController::Countdown() {
    co_await engine::WaitForSeconds(AutoHideSeconds);
    HidePanel();
}
