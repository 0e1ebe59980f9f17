#pragma once
// Android runtime permissions by name, one policy each: the device settings' "permissions" texts,
// replaced by SetPolicy (tests, the scenario, a grant in the system settings). The camera's policy
// is the camera system's own. A name without a policy is granted. Requests are counted per name and
// answered on the main thread in a later frame. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/camera/camera_system.h"

namespace platform::permissions {

using PermissionPolicy = camera::PermissionPolicy;

// What a check reports before asking.
enum class PermissionState { Denied = 0, Granted = 1, ShouldAsk = 2 };

inline constexpr const char* kCamera = "android.permission.CAMERA";
inline constexpr const char* kRecordAudio = "android.permission.RECORD_AUDIO";
inline constexpr const char* kReadExternalStorage = "android.permission.READ_EXTERNAL_STORAGE";
inline constexpr const char* kWriteExternalStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

// "granted", "denied", "ask-and-grant", "ask-and-deny".
std::optional<PermissionPolicy> ParsePolicy(std::string_view text);

class RuntimePermissions {
public:
    static void SetPolicy(const std::string& name, PermissionPolicy policy);
    static PermissionPolicy policy(const std::string& name);

    static bool HasUserAuthorizedPermission(const std::string& name);
    // Granted, Denied (refused for good), or ShouldAsk (the user has not said yes yet).
    static PermissionState Check(const std::string& name);
    // Asks the user; the answer (true when authorised) comes in a later frame, also when the
    // permission is already authorised.
    static void RequestUserPermission(const std::string& name, std::function<void(bool granted)> onAnswer);
    static int requests(const std::string& name);
};

}  // namespace platform::permissions
