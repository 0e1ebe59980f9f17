/*
 * Picks the text shown for a failed account call from the answer body or platform error.
 */
#include "backend/account/sign_in_messages.h"

#include "backend/endpoint/service_request.h"

namespace Backend {

std::string SignInErrorMessage(const std::string& error, const std::string& body) {
    return ErrorTitles(body).value_or(error);
}

}  // namespace Backend
