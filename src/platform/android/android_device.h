#pragma once
// What the simulated phone's Android side knows: the intent the application was launched with,
// the companion application, and how the Google and Apple sign-ins answer. Read from the device
// profile's "android" member and set by tests; the settings belong to one engine run.
//
//   "android": {"launchIntent": {"action": "", "extras": {"fileUri": "file:///sdcard/a.png"}, "data": "", "sender": ""},
//               "companion": {"installed": true, "token": "...", "answerDelayMs": 20},
//               "google": {"ok": true, "idToken": "..."}, "apple": {"ok": true, "userId": "..."},
//               "settingsVisit": {"grant": "android.permission.READ_EXTERNAL_STORAGE", "returnAfterFrames": 30},
//               "permissions": {"android.permission.READ_EXTERNAL_STORAGE": "ask-and-grant"},
//               "shortLinks": {"outcome": "ok", "delayMs": 50, "answerAfterRequest": 0}, "ratingShown": true,
//               "pendingLink": "", "mobileServicesAvailable": true}

#include <cstdint>
#include <map>
#include <string>

#include "engine/data/json_fields.h"

namespace platform::android {

struct LaunchIntent {
    std::string action;
    std::map<std::string, std::string> extras;
    std::string data;    // the data URI, or empty
    std::string sender;  // the calling package, or empty
    ENGINE_FIELDS(LaunchIntent, action, extras, data, sender)
};

// What the user does in the system settings the application sends them to.
struct SettingsVisit {
    std::string grant;              // a permission granted there, or empty
    int32_t returnAfterFrames = 30;  // frames until the user comes back
    bool endRun = false;            // the user leaves the application there: the run ends
    ENGINE_FIELDS(SettingsVisit, grant, returnAfterFrames, endRun)
};

struct ShortLinkSettings {
    std::string outcome = "ok";  // "ok", "cancel" or "fail"
    std::string error = "Short links are not available";
    int32_t delayMs = 0;         // how long the link service's thread takes to answer
    // When above a request's number, its answer also waits (at most kMostAnswerDelayMs) until the
    // request of this number has been asked: a later request is then always asked first.
    int32_t answerAfterRequest = 0;
    ENGINE_FIELDS(ShortLinkSettings, outcome, error, delayMs, answerAfterRequest)
};

struct CompanionSettings {
    bool installed = false;
    std::string token;   // the companion user's token; empty answers an empty token
    std::string error;   // when set, getAuthToken answers onError with this text
    int32_t answerDelayMs = 0;  // how long its own thread takes to answer
    ENGINE_FIELDS(CompanionSettings, installed, token, error, answerDelayMs)
};

struct GoogleSettings {
    bool ok = false;
    std::string idToken;
    std::string error = "Google sign-in is not available";
    ENGINE_FIELDS(GoogleSettings, ok, idToken, error)
};

struct AppleSettings {
    bool ok = false;
    bool credential = true;  // a success with (true) or without a credential
    std::string userId;
    std::string email;
    std::string fullName;
    std::string error = "Sign in with Apple is not available";
    ENGINE_FIELDS(AppleSettings, ok, credential, userId, email, fullName, error)
};

struct AndroidSettings {
    LaunchIntent launchIntent;
    CompanionSettings companion;
    GoogleSettings google;
    AppleSettings apple;
    SettingsVisit settingsVisit;
    // Runtime permission policies by name: "granted", "denied", "ask-and-grant", "ask-and-deny";
    // a name not listed is granted. The camera's policy is the camera system's.
    std::map<std::string, std::string> permissions;
    ShortLinkSettings shortLinks;
    bool ratingShown = true;          // the store rating prompt shows when asked
    std::string pendingLink;          // a link the application was opened with, delivered once
    bool mobileServicesAvailable = true;
    ENGINE_FIELDS(AndroidSettings, launchIntent, companion, google, apple, settingsVisit, permissions, shortLinks,
                  ratingShown, pendingLink, mobileServicesAvailable)
};

class AndroidDevice {
public:
    static constexpr int32_t kMostAnswerDelayMs = 60'000;
    static constexpr int32_t kMostReturnFrames = 1'000'000;
    static constexpr const char* kPackageName = "com.velmorant.camera";
    // The companion main application.
    static constexpr const char* kCompanionPackage = "com.velmorant.app";

    // For this run.
    static void Configure(const AndroidSettings& settings);
    static const AndroidSettings& settings();
    static AndroidSettings& mutableSettings();
};

}  // namespace platform::android
