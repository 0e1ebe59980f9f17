#pragma once
// Sign in with Apple on the simulated phone: a manager the application creates, answered from the
// device settings in a later frame on the main thread, without any provider traffic. The call log
// records the scopes and the outcome, never the user id.

#include <functional>
#include <optional>
#include <string>

namespace platform::android {

enum class LoginOptions { None = 0, IncludeEmail = 1, IncludeFullName = 2, IncludeBoth = 3 };

struct AppleIdCredential {
    std::string user;  // the Apple user identifier
    std::string email;
    std::string fullName;
};

struct AppleError {
    std::string localizedDescription;
};

class AppleAuthManager {
public:
    // A success without a credential passes nullopt.
    using Success = std::function<void(const std::optional<AppleIdCredential>& credential)>;
    using Failure = std::function<void(const AppleError& error)>;

    void LoginWithAppleId(LoginOptions scopes, Success onSuccess, Failure onError);
};

}  // namespace platform::android
