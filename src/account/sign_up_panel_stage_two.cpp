/*
 * Finishes a sign-up by sending the two names together with the address from the first stage.
 * ShowPanel stores the address and callbacks, and SignUp checks the names, sends them and then has
 * the account confirmed before it reports success. The creating panel covers both requests, and a
 * failed submission leaves the form open.
 */
#include "account/sign_up_panel_stage_two.h"

#include "account/account_controll.h"
#include "account/call_if_set.h"
#include "account/sign_in_screens.h"
#include "engine/core/game_object.h"
#include "engine/gui/input_field.h"
#include "engine/gui/selectable.h"
#include "engine/gui/utf8.h"
#include "ui/popups/error_message_controller.h"

namespace {
// Counts characters instead of bytes: "é" takes two bytes in UTF-8 but is one character, so size()
// would let it pass the minimum of two.
size_t Characters(const std::string& text) { return engine::utf8::Length(text); }
}  // namespace

using Backend::CallIfSet;

void SignUpPanelStageTwo::Start() {
    if (signupBtn) signupBtn->onClick.Add(this, &SignUpPanelStageTwo::SignUp);
}

void SignUpPanelStageTwo::ShowPanel(const std::string& mail, Action onSuccess, Action onError) {
    email = mail;
    success = std::move(onSuccess);
    error = std::move(onError);
    if (username) username->SetText("");
    if (fullname) fullname->SetText("");
    if (emc) emc->HidePanel();
    gameObject().SetActive(true);
}

void SignUpPanelStageTwo::SignUp() {
    const std::string user = username ? username->text() : "";
    const std::string full = fullname ? fullname->text() : "";
    // The names are checked in turn and the first failure returns, so two short names show only
    // the username message. A missing input reads as empty and fails here too.
    if (Characters(user) < kLeastNameLength) {
        if (emc) emc->ShowMessage(kUsernameTooShort, false);
        return;
    }
    if (Characters(full) < kLeastNameLength) {
        if (emc) emc->ShowMessage(kFullNameTooShort, false);
        return;
    }
    if (!aControll) return;
    if (AccountCreatingPanel) AccountCreatingPanel->SetActive(true);
    engine::Ref<SignUpPanelStageTwo> self = this;
    aControll->SignUpStageTwo(
        email, user, full,
        [self](const std::string& text, const std::string& body) {
            if (!self) return;
            if (self->AccountCreatingPanel) self->AccountCreatingPanel->SetActive(false);
            sign_in_screens::ShowFailure(self->emc.get(), text, body);
            CallIfSet(self->error);
        },
        [self] {
            if (!self) return;
            // Counted as soon as the names are accepted, so the count does not depend on the
            // confirmation that follows.
            sign_in_screens::CountSignAction();
            self->aControll->AutoConfirmAccount([self] {
                if (!self) return;
                if (self->AccountCreatingPanel) self->AccountCreatingPanel->SetActive(false);
                // The form closes only in the confirmation callback; until then the creating panel
                // stays up.
                self->gameObject().SetActive(false);
                CallIfSet(self->success);
                if (self->activateNotification) self->activateNotification->ShowMessage(self->ActivateNotificationText, true);
            });
        });
}
