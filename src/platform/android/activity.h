#pragma once
// The application's main activity on the simulated phone: the intent it was launched with and the
// calls the engine side makes into it. Every call is recorded in the Android call log.

#include <optional>
#include <string>

#include "platform/android/android_device.h"

namespace platform::android {

class Activity {
public:
    // The activity of this run (launched with the configured intent).
    static Activity& Current();

    std::string packageName() const { return AndroidDevice::kPackageName; }
    const LaunchIntent& intent() const { return AndroidDevice::settings().launchIntent; }

    // A readable path for the file that the "fileUri" extra names, or nothing.
    std::optional<std::string> GetFileByURIfromExtras();
    void returnResult(const std::string& path);
    void returnResultOld(const std::string& path);
    // Hands the file to the companion application: false when it is not installed or the file is
    // not there.
    bool shareToVelmorant(const std::string& path);
    void openMainApp();
    void pickMedia();
    void pickFBX();
};

// com.velmorant.camera.FileUtils
class FileUtils {
public:
    // A readable path for a file:// URI or an absolute path naming a regular file, or nothing.
    static std::optional<std::string> getPath(Activity& activity, const std::string& uri);
};

}  // namespace platform::android
