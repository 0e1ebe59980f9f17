/*
 * Builds an intent for the system settings page of this application's own package and starts it.
 * An exception on the way ends in the log, so callers get no sign of failure.
 */
#include "hub/application_settings_tool.h"

#include <exception>

#include "engine/core/log.h"
#include "platform/android/activity.h"

void ApplicationSettingsTool::OpenAppSettings() { OpenAndroidSettings(); }

void ApplicationSettingsTool::OpenAndroidSettings() {
    namespace android = platform::android;
    try {
        android::Activity& activity = android::Activity::Current();
        android::Intent intent(android::Activity::kSettingsAction,
                               android::UriFromParts("package", activity.packageName(), std::nullopt));
        intent.addCategory("android.intent.category.DEFAULT");
        // Starts the settings page as a task of its own, apart from this application's activities.
        intent.setFlags(android::Intent::FLAG_ACTIVITY_NEW_TASK);
        activity.StartActivity(intent);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("OpenAndroidSettings: ") + e.what());
    }
}
