#pragma once
// What the simulated phone's Android side knows: the intent the application was launched with,
// the companion application, and how the Google and Apple sign-ins answer. Read from the device
// profile's "android" member and set by tests; the settings belong to one engine run.
//
//   "android": {"launchIntent": {"extras": {"fileUri": "file:///sdcard/a.png"}, "data": "", "sender": ""},
//               "companion": {"installed": true, "token": "...", "answerDelayMs": 20},
//               "google": {"ok": true, "idToken": "..."}, "apple": {"ok": true, "userId": "..."}}

#include <cstdint>
#include <map>
#include <string>

#include "engine/data/json_fields.h"

namespace platform::android {

struct LaunchIntent {
    std::map<std::string, std::string> extras;
    std::string data;    // the data URI, or empty
    std::string sender;  // the calling package, or empty
    ENGINE_FIELDS(LaunchIntent, extras, data, sender)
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
    ENGINE_FIELDS(AndroidSettings, launchIntent, companion, google, apple)
};

class AndroidDevice {
public:
    static constexpr int32_t kMostAnswerDelayMs = 60'000;
    static constexpr const char* kPackageName = "com.velmorant.camera";

    // For this run.
    static void Configure(const AndroidSettings& settings);
    static const AndroidSettings& settings();
    static AndroidSettings& mutableSettings();
};

}  // namespace platform::android
