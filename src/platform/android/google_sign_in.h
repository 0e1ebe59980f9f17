#pragma once
// Google sign-in on the simulated phone: answered from the device settings in a later frame on
// the main thread, without any provider traffic. The call log records the client id and whether
// an ID token was delivered, never the token.

#include <functional>
#include <string>

namespace platform::android {

class GoogleSignIn {
public:
    // ok, ID token, error text.
    using Callback = std::function<void(bool ok, const std::string& idToken, const std::string& error)>;
    static constexpr const char* kNoClientId = "No Google web client id is configured";

    // An empty client id fails with kNoClientId.
    void SignIn(const std::string& webClientId, Callback callback);
};

}  // namespace platform::android
