#pragma once
// com.velmorant.camera.VelmorantAuth: the companion application on the simulated phone. Its token
// answer comes from its own thread after the configured delay, once per call: the configured
// token, an empty token, or the configured error text. The call log records "token delivered",
// never the token. Threads still answering when the run ends are waited for.

#include <memory>

#include "platform/android/activity.h"
#include "platform/android/string_callback.h"

namespace platform::android {

class VelmorantAuth {
public:
    static bool isVelmorantAppInstalled(Activity& activity);
    // Without the companion application, answers onError "The application is not installed".
    static void getAuthToken(std::shared_ptr<StringCallback> callback, Activity& activity);
    static void openVelmorantInStore(Activity& activity);

    // Waits for every answering thread of this run (also done when the run ends).
    static void JoinAnswers();
};

}  // namespace platform::android
