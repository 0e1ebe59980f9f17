/*
 * Decides how a login starts and holds the caller's callbacks until one of the ways is taken.
 * TryLogin first probes for a companion profile, and the answer decides whether the switch panel
 * offers the token button. The buttons then lead to ContinueWithToken, OpenSignIn or OpenSignUp,
 * which all read the callbacks stored by the latest TryLogin or TryLoginByToken. The component
 * also owns the handler of the static loading event that the other panels raise.
 */
#include "account/sign_in_switch.h"

#include "account/account_controll.h"
#include "account/sign_in_panle_controll.h"
#include "account/call_if_set.h"
#include "account/sign_in_screens.h"
#include "account/sign_up_panle_controll.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "backend/analytics/facebook_initializer.h"

using Backend::CallIfSet;

void SignInSwitch::Awake() {
    // The event is created here, and the panels raise it with RaiseIfExists, so they need no
    // reference to this component.
    ShowLoadingPanel.Create().Add(this, &SignInSwitch::OnLoadingPanel);
}

void SignInSwitch::OnDestroy() {
    // The event is static and outlives this component, so the handler must be removed or a later
    // raise would reach a destroyed object.
    if (auto* e = ShowLoadingPanel.get()) e->Remove(this, &SignInSwitch::OnLoadingPanel);
}

void SignInSwitch::OnLoadingPanel(bool show) {
    if (SLoadingPanel) SLoadingPanel->SetActive(show);
}

void SignInSwitch::Start() {
    if (withToken) withToken->onClick.Add(this, &SignInSwitch::ContinueWithToken);
    if (newLogin) newLogin->onClick.Add(this, &SignInSwitch::OpenSignIn);
    if (signUp) signUp->onClick.Add(this, &SignInSwitch::OpenSignUp);
}

void SignInSwitch::OpenSignIn() {
    if (switchPanel) switchPanel->SetActive(false);
    if (SignInPanel) SignInPanel->ShowSignInPanel(onLoginA, onErrorA, tmpMessage, "");
}

void SignInSwitch::OpenSignUp() {
    if (switchPanel) switchPanel->SetActive(false);
    if (SignUpPanel) SignUpPanel->ShowSignUpPanel(onLoginA, onErrorA, tmpMessage, "");
}

void SignInSwitch::TryLogin(Action onLogin, Action onError, const std::string& message, bool showPanel) {
    onLoginA = std::move(onLogin);
    onErrorA = std::move(onError);
    tmpMessage = message;
    showPanelOnSuccess = showPanel;
    // A named profile found earlier in this run skips the probe; the button's text is still the
    // one OnProbeProfile set.
    if (HasUserprofileByToken) {
        if (withToken) withToken->gameObject().SetActive(true);
        if (switchPanel) switchPanel->SetActive(true);
        return;
    }
    if (!aControll) return OnProbeFailed();
    engine::Ref<SignInSwitch> self = this;
    aControll->GetProfileByToken(
        [self](const std::string&, const std::string&) {
            if (self) self->OnProbeFailed();
        },
        [self](const Backend::UserProfile& profile) {
            if (self) self->OnProbeProfile(profile);
        },
        false, showPanel);
}

void SignInSwitch::TryLoginByToken(Action onLogin) {
    // ContinueWithToken takes no arguments and reads these fields, so they must be set before the
    // call.
    onLoginA = std::move(onLogin);
    onErrorA = nullptr;
    showPanelOnSuccess = false;
    ContinueWithToken();
}

void SignInSwitch::ContinueWithToken() {
    FacebookInitializer::FB_LoginEvent.RaiseIfExists("Token", true);
    if (switchPanel) switchPanel->SetActive(false);
    // The switch panel is already hidden at this point, and a failure does not bring it back; the
    // error callback is what tells the caller.
    if (!aControll) return CallIfSet(onErrorA);
    engine::Ref<SignInSwitch> self = this;
    aControll->GetProfileByToken(
        [self](const std::string&, const std::string&) {
            if (self) CallIfSet(self->onErrorA);
        },
        [self](const Backend::UserProfile&) {
            if (!self) return;
            if (self->aControll) self->aControll->ShowAccountPanel();
            CallIfSet(self->onLoginA);
        },
        true, showPanelOnSuccess);
}

void SignInSwitch::OnProbeProfile(const Backend::UserProfile& profile) {
    if (withToken) withToken->gameObject().SetActive(true);
    std::string name = profile.username;
    // Without a user name the address stands in: "ann@mail" gives "ann" and the button reads
    // "Continue as @ann". An address with no "@" is used whole, because substr then runs to the
    // end.
    if (name.empty() && !profile.email.empty()) name = profile.email.substr(0, profile.email.find('@'));
    if (name.empty()) {
        NoProfile();
    } else {
        if (loginText) loginText->SetText(loginTextString + " @" + name);
        HasUserprofileByToken = true;
    }
    if (switchPanel) switchPanel->SetActive(true);
}

void SignInSwitch::OnProbeFailed() {
    // A failed probe is not a failed login: the error callback is not called, and the user can
    // still sign in or sign up. The flag is not set, so the next TryLogin probes again.
    if (withToken) withToken->gameObject().SetActive(false);
    if (switchPanel) switchPanel->SetActive(true);
}

void SignInSwitch::NoProfile() {
    HasUserprofileByToken = false;
    // A device that has counted a sign-in or sign-up before gets the sign-in form; one without the
    // key gets the sign-up form.
    if (engine::Prefs::HasKey(sign_in_screens::kSignInCountKey)) {
        if (SignInPanel) SignInPanel->ShowSignInPanel(onLoginA, onErrorA, tmpMessage, "");
    } else if (SignUpPanel) {
        SignUpPanel->ShowSignUpPanel(onLoginA, onErrorA, tmpMessage, "");
    }
}
