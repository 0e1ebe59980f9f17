#pragma once
// What the sign-in screens show for a failed account call.

#include <string>

namespace Backend {

// The service's error titles (ErrorTitles) when the body has them; the platform's error text for an
// empty body or any other body.
std::string SignInErrorMessage(const std::string& error, const std::string& body);

}  // namespace Backend
