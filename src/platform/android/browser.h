#pragma once
// The phone's browser: opens http and https addresses only; every call is recorded.

#include <string>

namespace platform::android {

class Browser {
public:
    // False (recorded as refused, with a logged warning) for any other scheme.
    static bool OpenURL(const std::string& url);
};

}  // namespace platform::android
