#pragma once
// Opens this application's page in the system settings.

class ApplicationSettingsTool {
public:
    static void OpenAppSettings();
    static void OpenAndroidSettings();
    static void OpenIOSSettings() {}
};
