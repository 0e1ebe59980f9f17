/*
 * Carries an e-mail sign-in from the opened form to the caller's callbacks. ShowSignInPanel stores
 * the callbacks and resets the form, SignIn sends the credentials, and OnSignedIn then fetches the
 * profile, so success is reported only after both requests have been answered. An error from
 * either one ends in OnFailure, which leaves the form open for another try. Moving to the sign-up
 * panel passes the callbacks along, so the login goes on there for the same caller.
 */
#include "account/sign_in_panle_controll.h"

#include "account/account_controll.h"
#include "account/call_if_set.h"
#include "account/sign_in_screens.h"
#include "account/sign_in_switch.h"
#include "account/sign_up_panle_controll.h"
#include "backend/account/velmorant_app_authentication.h"
#include "engine/core/game_object.h"
#include "engine/gui/input_field.h"
#include "engine/gui/selectable.h"
#include "backend/analytics/facebook_initializer.h"
#include "ui/popups/error_message_controller.h"

using Backend::CallIfSet;

void SignInPanleControll::Start() {
    if (signInButton) signInButton->onClick.Add(this, &SignInPanleControll::SignIn);
    if (closeBtn) closeBtn->onClick.Add(this, &SignInPanleControll::Close);
    if (signupBtn) signupBtn->onClick.Add(this, &SignInPanleControll::OpenSignUp);
    if (bigSignUp) bigSignUp->onClick.Add(this, &SignInPanleControll::OpenSignUp);
    if (showHidePass) showHidePass->onClick.Add(this, &SignInPanleControll::ToggleShowPassword);
    if (resetPass) resetPass->onClick.Add(this, &SignInPanleControll::ResetPassword);
}

void SignInPanleControll::OnDisable() {
    // Stopping the routine during its wait also drops its final hide of the overlay, so OnSignedIn
    // and OnFailure hide the overlay themselves.
    if (loadingWaiter) StopRoutine(loadingWaiter);
}

void SignInPanleControll::ShowSignInPanel(Action onSuccess, Action onError, const std::string& message,
                                          const std::string& mail) {
    onSuccessAction = std::move(onSuccess);
    OnErrorAction = std::move(onError);
    if (emc) emc->HidePanel();
    if (notification) notification->HidePanel();
    if (email) email->SetText(mail);
    if (pass) pass->SetText("");
    gameObject().SetActive(true);
    isPasswordShowing = false;
    if (pass) sign_in_screens::ShowPassword(*pass, false);
    // This has to follow the HidePanel call on the same pop-up above, which would otherwise take
    // the new message away. An empty message leaves the form without a notice.
    if (!message.empty() && notification) notification->ShowMessage(message, true);
}

// Its notice (why the sign-in is asked, what is missing) is about this screen and goes with it.
void SignInPanleControll::HidePanel() {
    if (notification) notification->HidePanel();
    gameObject().SetActive(false);
}

void SignInPanleControll::ToggleShowPassword() {
    isPasswordShowing = !isPasswordShowing;
    if (pass) sign_in_screens::ShowPassword(*pass, isPasswordShowing);
}

void SignInPanleControll::SignIn() {
    if (emc) emc->HidePanel();
    if (!email || !pass || email->text().empty() || pass->text().empty() || !aControll) return;
    loadingWaiter = StartRoutine(sign_in_screens::LoadingWaiter(sign_in_screens::kLoadingSeconds));
    // The answer comes back through a callback, so the callbacks test this reference before they
    // use the panel.
    engine::Ref<SignInPanleControll> self = this;
    aControll->SignIn(
        email->text(), pass->text(),
        [self](const std::string& error, const std::string& body) {
            if (self) self->OnFailure(error, body);
        },
        [self](const Backend::UserAuthData&) {
            if (self) self->OnSignedIn();
        });
}

void SignInPanleControll::OnSignedIn() {
    SignInSwitch::ShowLoadingPanel.RaiseIfExists(false);
    FacebookInitializer::FB_LoginEvent.RaiseIfExists(
        "Email", Authentication::VelmorantAppAuthentication::IsVelmorantAppInstalled());
    engine::Ref<SignInPanleControll> self = this;
    aControll->GetProfile(
        [self](const std::string& error, const std::string& body) {
            if (self) self->OnFailure(error, body);
        },
        [self](const Backend::UserProfile&) {
            if (!self) return;
            // The form is closed before the caller's code runs, so a callback that opens another
            // screen does not find this one still active.
            self->HidePanel();
            CallIfSet(self->onSuccessAction);
            if (self->loginSuccessNotification) self->loginSuccessNotification->ShowMessage(std::nullopt, true);
            sign_in_screens::CountSignAction();
        },
        false);
}

void SignInPanleControll::OnFailure(const std::string& error, const std::string& body) {
    SignInSwitch::ShowLoadingPanel.RaiseIfExists(false);
    sign_in_screens::ShowFailure(emc.get(), error, body);
    // The error callback can run more than once per opening: two rejected passwords followed by
    // Close make three calls.
    CallIfSet(OnErrorAction);
}

void SignInPanleControll::OpenSignUp() {
    HidePanel();
    // The callbacks are passed as copies and the typed address goes along, while the empty message
    // keeps the old notice from reappearing.
    if (signUpPanel) signUpPanel->ShowSignUpPanel(onSuccessAction, OnErrorAction, "", email ? email->text() : "");
}

void SignInPanleControll::Close() {
    HidePanel();
    // HidePanel is used on the other panel rather than its Close, so the error callback runs once
    // here.
    if (signUpPanel) signUpPanel->HidePanel();
    CallIfSet(OnErrorAction);
}

void SignInPanleControll::ResetPassword() { sign_in_screens::OpenSitePage(siteBaseUrl, "restore-password"); }
