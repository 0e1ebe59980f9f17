#pragma once
// Stand-ins for the two outside analytics services: the analytics client and the app-events SDK
// with its app links. Each call is appended as one JSON line to the analytics log in the
// persistent data folder, so a run (or a test) can read what would have been sent:
//
//   {"service":"analytics","call":"logEvent","name":"LogIn","properties":{"MainAppInstalled":true,...}}
//   {"service":"appEvents","call":"logAppEvent","name":"fb_mobile_content_view","parameters":{...}}
//
// Properties keep the order they were added in. State lives for one engine run.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform::services {

using AnalyticsValue = std::variant<bool, int64_t, double, std::string, std::map<std::string, std::string>>;
using AnalyticsProperties = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsLog {
public:
    static constexpr const char* kFileName = "analytics_events.log";
    // <persistentDataPath>/analytics_events.log, or empty when the folders are not configured.
    static std::filesystem::path path();
};

class AnalyticsClient {
public:
    // The shared instance of this run.
    static AnalyticsClient& Instance();

    void SetServerUrl(const std::string& url);
    void EnableLogging(bool enabled);
    // Automatic start and end events for each period of use.
    void TrackSessionEvents(bool enabled);
    void Initialize(const std::string& apiKey);
    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const AnalyticsProperties& properties);
    void SetUserProperty(const std::string& name, const std::string& value);
    void SetUserId(const std::string& id);

    bool initialized() const { return initialized_; }

private:
    bool initialized_ = false;
};

// The app-events SDK.
class AppEvents {
public:
    struct AppLinkResult {
        std::string url;
        std::string ref;
        std::map<std::string, std::string> extras;
    };
    using AppLinkCallback = std::function<void(const AppLinkResult&)>;

    static bool IsInitialized();
    // Initialises; the completion runs on the main thread in a later frame.
    static void Init(std::function<void()> onInitialized);
    static void ActivateApp();
    static void SetAdvertiserIdCollectionEnabled(bool enabled);
    static void SetAutoLogAppEventsEnabled(bool enabled);
    // Both answer on the main thread in a later frame with the pending link (an empty URL when
    // there is none).
    static void GetAppLink(AppLinkCallback callback);
    static void FetchDeferredAppLinkData(AppLinkCallback callback);
    // An app event with no value to sum.
    static void LogAppEvent(const std::string& name, const AnalyticsProperties& parameters);

    // What the SDK will deliver as the install's app link (set by the device profile or a test).
    static void SetPendingAppLink(AppLinkResult link);
};

}  // namespace platform::services
