#pragma once
// What the sign-in screens show for a failed account call.

#include <string>

namespace Backend {

// The titles of the body's error list joined with "\r\n" (an empty list gives an empty text) when
// the body is such a list; the platform's error text for an empty body or any other body.
std::string SignInErrorMessage(const std::string& error, const std::string& body);

}  // namespace Backend
