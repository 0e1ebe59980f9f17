#include "backend/account/sign_in_panle_controll.h"

#include "backend/account/account_controll.h"
#include "backend/account/sign_in_messages.h"
#include "backend/account/sign_in_switch.h"
#include "backend/account/sign_up_panle_controll.h"
#include "backend/account/velmorant_app_authentication.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/gui/input_field.h"
#include "engine/gui/selectable.h"
#include "platform/android/browser.h"
#include "shell/analytics/facebook_initializer.h"
#include "ui/popups/error_message_controller.h"

namespace sign_in_screens {

engine::Routine LoadingWaiter(double seconds) {
    SignInSwitch::ShowLoadingPanel.RaiseIfExists(true);
    co_await engine::WaitForSeconds(seconds);
    SignInSwitch::ShowLoadingPanel.RaiseIfExists(false);
}

void ShowPassword(engine::InputField& input, bool show) {
    input.contentType = show ? engine::InputField::ContentType::Standard : engine::InputField::ContentType::Password;
    input.SetTextWithoutNotify(input.text());
}

void OpenSitePage(const std::string& base, const std::string& page) {
    if (base.empty()) return;
    platform::android::Browser::OpenURL(base.back() == '/' ? base + page : base + "/" + page);
}

}  // namespace sign_in_screens

namespace {
template <class F>
void Call(const F& f) {
    if (f) f();
}
}  // namespace

void SignInPanleControll::Start() {
    if (signInButton) signInButton->onClick.Add(this, &SignInPanleControll::SignIn);
    if (closeBtn) closeBtn->onClick.Add(this, &SignInPanleControll::Close);
    if (signupBtn) signupBtn->onClick.Add(this, &SignInPanleControll::OpenSignUp);
    if (bigSignUp) bigSignUp->onClick.Add(this, &SignInPanleControll::OpenSignUp);
    if (showHidePass) showHidePass->onClick.Add(this, &SignInPanleControll::ToggleShowPassword);
    if (resetPass) resetPass->onClick.Add(this, &SignInPanleControll::ResetPassword);
}

// Stopping the waiter cancels its delayed hide, which could otherwise take down an overlay raised
// by another panel within the 5 seconds.
void SignInPanleControll::OnDisable() {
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
    // Each opening starts with a masked password, whatever the last toggle left.
    isPasswordShowing = false;
    if (pass) sign_in_screens::ShowPassword(*pass, false);
    if (!message.empty() && notification) notification->ShowMessage(message, true);
}

void SignInPanleControll::HidePanel() { gameObject().SetActive(false); }

void SignInPanleControll::ToggleShowPassword() {
    isPasswordShowing = !isPasswordShowing;
    if (pass) sign_in_screens::ShowPassword(*pass, isPasswordShowing);
}

void SignInPanleControll::SignIn() {
    if (emc) emc->HidePanel();
    if (!email || !pass || email->text().empty() || pass->text().empty() || !aControll) return;
    loadingWaiter = StartRoutine(sign_in_screens::LoadingWaiter(kLoadingSeconds));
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
            self->HidePanel();
            Call(self->onSuccessAction);
            if (self->loginSuccessNotification) self->loginSuccessNotification->ShowMessage(std::nullopt, true);
            engine::Prefs::SetInt(SignInSwitch::kSignInCountKey, engine::Prefs::GetInt(SignInSwitch::kSignInCountKey) + 1);
        },
        false);
}

void SignInPanleControll::OnFailure(const std::string& error, const std::string& body) {
    SignInSwitch::ShowLoadingPanel.RaiseIfExists(false);
    if (emc) {
        emc->HidePanel();
        emc->ShowMessage(Backend::SignInErrorMessage(error, body), false);
    }
    Call(OnErrorAction);
}

void SignInPanleControll::OpenSignUp() {
    HidePanel();
    // The actions are copied, not moved, and the typed e-mail goes along while the password does
    // not.
    if (signUpPanel) signUpPanel->ShowSignUpPanel(onSuccessAction, OnErrorAction, "", email ? email->text() : "");
}

void SignInPanleControll::Close() {
    HidePanel();
    if (signUpPanel) signUpPanel->HidePanel();
    Call(OnErrorAction);
}

void SignInPanleControll::ResetPassword() { sign_in_screens::OpenSitePage(siteBaseUrl, "restore-password"); }
