#pragma once
// What the sign-in, sign-up and second-stage panels share: the loading overlay's routine, the
// password's show/hide switch, the site's pages, the failure pop-up and the count of successful
// sign-ins and sign-ups.

#include <string>

#include "engine/core/routine.h"

namespace engine {
class InputField;
}
class ErrorMessageController;

namespace sign_in_screens {

inline constexpr const char* kSignInCountKey = "SignActionSuccededCount";
// The longest the loading overlay stays up for one request.
inline constexpr double kLoadingSeconds = 5;

// Raises the loading overlay, and hides it after `seconds` at the latest.
engine::Routine LoadingWaiter(double seconds);
// Switches a password input between hidden and plain text.
void ShowPassword(engine::InputField& input, bool show);
// The site's page under its base URL, opened in the browser.
void OpenSitePage(const std::string& base, const std::string& page);
// A failed account call in the pop-up, without auto-hide: the body's joined error titles, or the
// platform's text.
void ShowFailure(ErrorMessageController* emc, const std::string& error, const std::string& body);
// One more successful e-mail sign-in or completed sign-up on this device.
void CountSignAction();

}  // namespace sign_in_screens
