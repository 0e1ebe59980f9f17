/*
 * Small stateless helpers for the login panels; the overlay is reached through the static event of
 * SignInSwitch, and the sign-in count through the stored preferences.
 */
#include "account/sign_in_screens.h"

#include "backend/account/sign_in_messages.h"
#include "account/sign_in_switch.h"
#include "engine/data/prefs.h"
#include "engine/gui/input_field.h"
#include "platform/android/browser.h"
#include "ui/popups/error_message_controller.h"

namespace sign_in_screens {

engine::Routine LoadingWaiter(double seconds) {
    SignInSwitch::ShowLoadingPanel.RaiseIfExists(true);
    co_await engine::WaitForSeconds(seconds);
    SignInSwitch::ShowLoadingPanel.RaiseIfExists(false);
}

void ShowPassword(engine::InputField& input, bool show) {
    input.contentType = show ? engine::InputField::ContentType::Standard : engine::InputField::ContentType::Password;
    // Writing the same text back after the type change keeps what was typed, and a mere toggle is
    // not announced as an edit.
    input.SetTextWithoutNotify(input.text());
}

void OpenSitePage(const std::string& base, const std::string& page) {
    if (base.empty()) return;
    // Exactly one slash is added when the base lacks it, so pages are passed without a leading
    // one: "restore-password", not "/restore-password".
    platform::android::Browser::OpenURL(base.back() == '/' ? base + page : base + "/" + page);
}

void ShowFailure(ErrorMessageController* emc, const std::string& error, const std::string& body) {
    if (!emc) return;
    emc->HidePanel();
    emc->ShowMessage(Backend::SignInErrorMessage(error, body), false);
}

// The key's existence matters as well as its value: SignInSwitch::NoProfile tests it to choose
// between sign-in and sign-up.
void CountSignAction() { engine::Prefs::SetInt(kSignInCountKey, engine::Prefs::GetInt(kSignInCountKey) + 1); }

}  // namespace sign_in_screens
