#pragma once
// The bridge to the companion application's Android class com.velmorant.camera.VelmorantAuth,
// called with the current activity.

#include <functional>
#include <string>

namespace Authentication {

class VelmorantAppAuthentication {
public:
    using TextAction = std::function<void(const std::string&)>;

    static bool IsVelmorantAppInstalled();
    // The answer comes on a thread of the Android side: the actions must not touch engine objects.
    static void GetUserAuthToken(TextAction onSuccess, TextAction onError);
    static void OpenVelmorantAppInStore();
};

}  // namespace Authentication
