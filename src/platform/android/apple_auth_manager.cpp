/*
 * Answers a sign-in from the device settings through the main-thread queue, so neither callback
 * runs inside the call.
 */
#include "platform/android/apple_auth_manager.h"

#include "engine/core/main_thread_queue.h"
#include "platform/android/android_call_log.h"
#include "platform/android/android_device.h"

namespace platform::android {

void AppleAuthManager::LoginWithAppleId(LoginOptions scopes, Success onSuccess, Failure onError) {
    // Copied, so the posted answer matches the logged result even if the settings change in
    // between.
    const AppleSettings apple = AndroidDevice::settings().apple;
    // A success with an empty userId counts as having no credential: it still calls onSuccess,
    // with nullopt, and not onError.
    const bool credential = apple.ok && apple.credential && !apple.userId.empty();
    AndroidCallLog::Record("AppleAuth", "LoginWithAppleId",
                           {{"scopes", std::to_string(static_cast<int>(scopes))},
                            {"result", !apple.ok ? "error" : credential ? "credential delivered" : "no credential"}});
    engine::MainThreadQueue::Post([apple, credential, onSuccess = std::move(onSuccess), onError = std::move(onError)] {
        if (!apple.ok) {
            if (onError) onError(AppleError{apple.error});
            return;
        }
        if (!onSuccess) return;
        if (credential)
            onSuccess(AppleIdCredential{apple.userId, apple.email, apple.fullName});
        else
            onSuccess(std::nullopt);
    });
}

}  // namespace platform::android
