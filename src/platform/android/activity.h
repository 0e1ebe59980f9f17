#pragma once
// The application's main activity on the simulated phone: the intent in force and the calls the
// engine side makes into it. Every call is recorded in the Android call log.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/android/android_device.h"
#include "platform/android/intent.h"

namespace platform::android {

struct ActivityResult {
    int32_t resultCode = 0;
    Intent data;
};

class Activity {
public:
    static constexpr int32_t RESULT_OK = -1;
    static constexpr const char* kSettingsAction = "android.settings.APPLICATION_DETAILS_SETTINGS";

    // The activity of this run (launched with the configured intent).
    static Activity& Current();

    std::string packageName() const { return AndroidDevice::kPackageName; }
    // The intent in force: the launch intent until another is delivered. The application may change
    // it (remove extras, clear the data), as on the phone.
    Intent& getIntent();
    const Intent& intent() { return getIntent(); }

    // Another application sends an intent while this one runs: it becomes the intent in force and
    // the application loses the focus now and regains it in a later frame.
    void DeliverNewIntent(Intent intent);
    void SetResult(int32_t resultCode, Intent data);
    const std::optional<ActivityResult>& result() const { return result_; }
    // Recorded. The settings intent takes the focus away; the settings visit of the device settings
    // says what the user does there (grant a permission and come back after some frames, or leave
    // the application, which ends the run).
    void StartActivity(const Intent& intent);

    // The file the "fileUri" extra names, copied in (see ReceivedFiles), or nothing.
    std::optional<std::string> GetFileByURIfromExtras();
    void returnResult(const std::string& path);
    void returnResultOld(const std::string& path);
    // Hands the file to the companion application: false when it is not installed or the file is
    // not there.
    bool shareToVelmorant(const std::string& path);
    void openMainApp();
    void pickMedia();
    void pickFBX();

private:
    std::optional<Intent> intent_;
    std::optional<ActivityResult> result_;
};

// com.velmorant.camera.FileUtils
class FileUtils {
public:
    // The file a file:// or content:// URI names, copied in (see ReceivedFiles), or nothing.
    static std::optional<std::string> getPath(Activity& activity, const std::string& uri);
};

}  // namespace platform::android
