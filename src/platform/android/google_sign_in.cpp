/*
 * Decides the outcome at the time of the call, records it, then posts the callback with values
 * held by the task itself, so later changes to the settings don't alter the answer.
 */
#include "platform/android/google_sign_in.h"

#include "engine/core/main_thread_queue.h"
#include "platform/android/android_call_log.h"
#include "platform/android/android_device.h"

namespace platform::android {

void GoogleSignIn::SignIn(const std::string& webClientId, Callback callback) {
    const GoogleSettings google = AndroidDevice::settings().google;
    const bool ok = !webClientId.empty() && google.ok && !google.idToken.empty();
    // A missing client id takes precedence over the error text from the settings.
    const std::string error = webClientId.empty() ? kNoClientId : google.error;
    AndroidCallLog::Record("GoogleSignIn", "SignIn",
                           {{"webClientId", webClientId}, {"result", ok ? "token delivered" : "error"}});
    engine::MainThreadQueue::Post([callback = std::move(callback), ok, error, idToken = google.idToken] {
        // An empty callback is allowed; the attempt has been recorded by then.
        if (!callback) return;
        if (ok)
            callback(true, idToken, "");
        else
            callback(false, "", error);
    });
}

}  // namespace platform::android
