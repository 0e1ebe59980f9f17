/*
 * Runs the first half of a sign-up: it checks the address, password and agreement, and creates the
 * account. Success does not reach the caller from here; the callbacks are handed to the
 * second-stage panel, which reports the result after the names are accepted. A failed request does
 * call the error callback and keeps the form open. OpenSignIn passes the same callbacks and the
 * typed address to the sign-in panel.
 */
#include "account/sign_up_panle_controll.h"

#include "account/account_controll.h"
#include "account/sign_in_panle_controll.h"
#include "account/call_if_set.h"
#include "account/sign_in_screens.h"
#include "account/sign_in_switch.h"
#include "account/sign_up_panel_stage_two.h"
#include "backend/account/velmorant_app_authentication.h"
#include "engine/core/game_object.h"
#include "engine/gui/input_field.h"
#include "engine/gui/selectable.h"
#include "engine/gui/toggle.h"
#include "backend/analytics/facebook_initializer.h"
#include "ui/popups/error_message_controller.h"

using Backend::CallIfSet;

namespace {
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again. For "Sign In to save", the match at 0 becomes "Sign Up" and the search
    // goes on from 7. The pattern must not be empty, since an empty one matches at each position
    // and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
}  // namespace

void SignUpPanleControll::Start() {
    if (signUpButton) signUpButton->onClick.Add(this, &SignUpPanleControll::SignUp);
    if (closeBtn) closeBtn->onClick.Add(this, &SignUpPanleControll::Close);
    if (signinButton) signinButton->onClick.Add(this, &SignUpPanleControll::OpenSignIn);
    if (bigSignInButton) bigSignInButton->onClick.Add(this, &SignUpPanleControll::OpenSignIn);
    engine::Ref<SignUpPanleControll> self = this;
    // The lambdas read siteBaseUrl at the click, so the address may be set after Start.
    if (UserAgreenmentBtn) UserAgreenmentBtn->onClick.Add([self] {
        if (self) sign_in_screens::OpenSitePage(self->siteBaseUrl, "terms");
    });
    if (PrivacyPolicyBtn) PrivacyPolicyBtn->onClick.Add([self] {
        if (self) sign_in_screens::OpenSitePage(self->siteBaseUrl, "privacy-policy");
    });
    if (showHidePass) showHidePass->onClick.Add([self] {
        if (!self) return;
        self->isPasswordShowing = !self->isPasswordShowing;
        if (self->pass) sign_in_screens::ShowPassword(*self->pass, self->isPasswordShowing);
    });
}

void SignUpPanleControll::OnDisable() {
    if (loaderWaiter) StopRoutine(loaderWaiter);
}

void SignUpPanleControll::ShowSignUpPanel(Action onSuccess, Action onError, const std::string& message,
                                          const std::string& mail) {
    onSuccessAction = std::move(onSuccess);
    OnErrorAction = std::move(onError);
    if (emc) emc->HidePanel();
    if (email) email->SetText(mail);
    if (pass) pass->SetText("");
    // The agreement has to be given anew at each opening, and clearing it raises no change event.
    if (userA) userA->SetIsOnWithoutNotify(false);
    gameObject().SetActive(true);
    isPasswordShowing = false;
    if (pass) sign_in_screens::ShowPassword(*pass, false);
    // Callers write their message for the sign-in form, so its wording is adapted here. The match
    // is case-sensitive: "sign in" stays as it is.
    if (!message.empty() && notification) notification->ShowMessage(ReplaceAll(message, "Sign In", "Sign Up"), true);
}

// Its notice (why the sign-in is asked, what is missing) is about this screen and goes with it.
void SignUpPanleControll::HidePanel() {
    if (notification) notification->HidePanel();
    gameObject().SetActive(false);
}

void SignUpPanleControll::SignUp() {
    if (emc) emc->HidePanel();
    // A missing toggle counts as no agreement, so no account can be requested without one.
    const bool agreed = userA && userA->isOn();
    // This comes before the combined check so that the user is told about the agreement even when
    // the inputs are empty too.
    if (!agreed && notification) notification->ShowMessage(kAcceptAgreement, true);
    if (!email || !pass || email->text().empty() || pass->text().empty() || !agreed || !aControll) return;
    loaderWaiter = StartRoutine(sign_in_screens::LoadingWaiter(sign_in_screens::kLoadingSeconds));
    engine::Ref<SignUpPanleControll> self = this;
    aControll->SignUp(
        email->text(), pass->text(),
        [self](const std::string& error, const std::string& body) {
            if (self) self->OnFailure(error, body);
        },
        [self](const Backend::UserAuthData& answer) {
            if (!self) return;
            // HidePanel below deactivates the object and so stops the waiter, which could then no
            // longer hide the overlay.
            SignInSwitch::ShowLoadingPanel.RaiseIfExists(false);
            // The address comes from the server's answer, not from the input. The callbacks are
            // copied, so this panel keeps its own.
            if (self->signupST) self->signupST->ShowPanel(answer.user.email, self->onSuccessAction, self->OnErrorAction);
            self->HidePanel();
            FacebookInitializer::FB_RegisterEvent.RaiseIfExists(
                FacebookInitializer::RegistrationMethod::Email,
                Authentication::VelmorantAppAuthentication::IsVelmorantAppInstalled());
        });
}

void SignUpPanleControll::OnFailure(const std::string& error, const std::string& body) {
    SignInSwitch::ShowLoadingPanel.RaiseIfExists(false);
    // The notice is removed first, leaving the failure pop-up as the one message on the form.
    if (notification) notification->HidePanel();
    sign_in_screens::ShowFailure(emc.get(), error, body);
    CallIfSet(OnErrorAction);
}

void SignUpPanleControll::OpenSignIn() {
    HidePanel();
    if (signinPanel) signinPanel->ShowSignInPanel(onSuccessAction, OnErrorAction, "", email ? email->text() : "");
}

void SignUpPanleControll::Close() {
    HidePanel();
    if (signinPanel) signinPanel->HidePanel();
    // Closing counts as an unsuccessful login for the caller, just like a failed request.
    CallIfSet(OnErrorAction);
}
