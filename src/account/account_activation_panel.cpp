/*
 * Keeps one callback from ShowPanel until the profile proves active, then runs it. A click or
 * regained focus leads to Recheck, which asks the account component for a fresh profile; an active
 * one fires the callback, an inactive one blinks the panel. Resend stands apart from this path and
 * is held back by a timer. Answers come later, so the lambdas hold a Ref and test it first.
 */
#include "account/account_activation_panel.h"

#include "account/account_controll.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/gui/selectable.h"
#include "ui/popups/error_message_controller.h"

void AccountActivationPanel::Start() {
    if (resendCodeB) resendCodeB->onClick.Add(this, &AccountActivationPanel::Resend);
    if (RecheckAccountB) RecheckAccountB->onClick.Add(this, &AccountActivationPanel::Recheck);
}

void AccountActivationPanel::OnDisable() { _ActivationReceived = nullptr; }

void AccountActivationPanel::ShowPanel(Action onActivationReceived) {
    _ActivationReceived = std::move(onActivationReceived);
    gameObject().SetActive(true);
}

void AccountActivationPanel::OnApplicationFocus(bool focused) {
    if (focused && gameObject().activeInHierarchy()) Recheck();
}

void AccountActivationPanel::Recheck() {
    if (!aControll) return;
    // An active profile fills the account panel before this answer, and the account panel then
    // hides this panel, which forgets its callback: the answer goes to the callback kept now.
    engine::Ref<AccountActivationPanel> self = this;
    aControll->GetProfile(nullptr, [self, received = _ActivationReceived](const Backend::UserProfile& profile) {
        if (!self) return;
        if (profile.IsActivated()) {
            if (self->aControll && self->aControll->currentProfile)
                self->aControll->currentProfile->status = profile.status;
            if (received) received();
        } else if (self->ac) {
            self->ac->SetTrigger("Blink");
        }
    }, false);
}

void AccountActivationPanel::Resend() {
    const double now = engine::Time::realtimeSinceStartup();
    // The wait must be exceeded: with the default 30, a send at 100 s blocks a click at 130 s but
    // not one at 130.5 s. lastResendCodeTime starts at 0, so without resent_ a first click within
    // 30 s of startup would be refused.
    if (resent_ && !(now - lastResendCodeTime > allowdResedDleay)) return;
    resent_ = true;
    lastResendCodeTime = now;
    if (!aControll) return;
    engine::Ref<AccountActivationPanel> self = this;
    aControll->ResendCode([self] {
        if (self && self->emc) self->emc->ShowMessage(std::nullopt, true);
    });
}
