/*
 * Calls that configure a service or report an event build a JSON object with Call, add their own
 * fields and hand it to Append, which opens the log, writes one line and closes it again. The
 * client, the initialised flag and the pending app link sit together in runState. Init and the two
 * app-link requests answer through the main thread queue, so their callbacks run after the caller
 * has gone on.
 */
#include "platform/services/analytics.h"

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/per_run.h"
#include "engine/data/json_codec.h"
#include "engine/data/paths.h"

namespace platform::services {
namespace {

using engine::json::Json;

struct RunState {
    AnalyticsClient client;
    bool sdkInitialized = false;
    AppEvents::AppLinkResult pendingLink;
    // Set at the first failed write, so a log that stays unwritable gives one warning a run and
    // not one per event.
    bool warnedUnwritable = false;
};
engine::PerRun<RunState> runState;

// The string map becomes a nested object; the other alternatives go to the Json constructor as
// they are, so true stays a boolean and 5 stays a number.
Json ToJson(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::map<std::string, std::string>>) {
                Json map = Json::object();
                for (const auto& [k, text] : v) map[k] = text;
                return map;
            } else {
                return Json(v);
            }
        },
        value);
}

Json ToJson(const AnalyticsProperties& properties) {
    Json out = Json::object();
    // A name that occurs twice keeps its last value, because the second assignment finds the
    // existing key.
    for (const auto& [name, value] : properties) out[name] = ToJson(value);
    return out;
}

void Append(Json line) {
    const auto path = AnalyticsLog::path();
    // With no data folder configured the line is dropped without a warning.
    if (path.empty()) return;
    // Append mode creates a missing file but not a missing folder; binary mode keeps the line end
    // a single byte on each platform.
    std::ofstream out(path, std::ios::app | std::ios::binary);
    // Indent -1 keeps the object on one line, and line breaks inside strings are escaped, so one
    // line is one call. The replace handler swaps invalid UTF-8 for a replacement character where
    // the default would throw.
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    // A failed open also leaves the stream in a failed state, so this one test covers both cases.
    if (!out && !runState->warnedUnwritable) {
        runState->warnedUnwritable = true;
        engine::Log::Warning("analytics: cannot write " + path.string());
    }
}

Json Call(const char* service, const char* call) {
    Json line = Json::object();
    line["service"] = service;
    line["call"] = call;
    return line;
}

void Deliver(AppEvents::AppLinkCallback callback) {
    if (!callback) return;
    // The answer is fixed here: a SetPendingAppLink made before the queue runs does not change it.
    // The pending link stays stored after delivery.
    AppEvents::AppLinkResult link = runState->pendingLink;
    engine::MainThreadQueue::Post(
        [callback = std::move(callback), link = std::move(link)] { callback(link); });
}

}  // namespace

std::filesystem::path AnalyticsLog::path() {
    const auto root = engine::Paths::persistentDataPath();
    return root.empty() ? std::filesystem::path() : root / kFileName;
}

// ---- analytics client ----

AnalyticsClient& AnalyticsClient::Instance() { return runState->client; }

void AnalyticsClient::SetServerUrl(const std::string& url) {
    Json line = Call("analytics", "setServerUrl");
    line["url"] = url;
    Append(std::move(line));
}

void AnalyticsClient::EnableLogging(bool enabled) {
    Json line = Call("analytics", "enableLogging");
    line["enabled"] = enabled;
    Append(std::move(line));
}

void AnalyticsClient::TrackSessionEvents(bool enabled) {
    Json line = Call("analytics", "trackSessionEvents");
    line["enabled"] = enabled;
    Append(std::move(line));
}

void AnalyticsClient::Initialize(const std::string& apiKey) {
    initialized_ = true;
    Json line = Call("analytics", "initialize");
    // Only the length is written, which shows whether a key was set without putting the key in the
    // log.
    line["apiKeyLength"] = apiKey.size();
    Append(std::move(line));
}

// Delegates with an empty list, so the line still carries "properties", as an empty object.
void AnalyticsClient::LogEvent(const std::string& name) { LogEvent(name, {}); }

void AnalyticsClient::LogEvent(const std::string& name, const AnalyticsProperties& properties) {
    Json line = Call("analytics", "logEvent");
    line["name"] = name;
    line["properties"] = ToJson(properties);
    Append(std::move(line));
}

void AnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
    Json line = Call("analytics", "setUserProperty");
    line["name"] = name;
    line["value"] = value;
    Append(std::move(line));
}

void AnalyticsClient::SetUserId(const std::string& id) {
    Json line = Call("analytics", "setUserId");
    line["id"] = id;
    Append(std::move(line));
}

// ---- app events ----

bool AppEvents::IsInitialized() { return runState->sdkInitialized; }

void AppEvents::Init(std::function<void()> onInitialized) {
    Append(Call("appEvents", "init"));
    engine::MainThreadQueue::Post([onInitialized = std::move(onInitialized)] {
        // Raised before the callback, so code in the callback already sees IsInitialized as true.
        // Until this task runs, a further Init logs and posts again.
        runState->sdkInitialized = true;
        if (onInitialized) onInitialized();
    });
}

void AppEvents::ActivateApp() { Append(Call("appEvents", "activateApp")); }

void AppEvents::SetAdvertiserIdCollectionEnabled(bool enabled) {
    Json line = Call("appEvents", "setAdvertiserIdCollectionEnabled");
    line["enabled"] = enabled;
    Append(std::move(line));
}

void AppEvents::SetAutoLogAppEventsEnabled(bool enabled) {
    Json line = Call("appEvents", "setAutoLogAppEventsEnabled");
    line["enabled"] = enabled;
    Append(std::move(line));
}

void AppEvents::GetAppLink(AppLinkCallback callback) { Deliver(std::move(callback)); }

void AppEvents::FetchDeferredAppLinkData(AppLinkCallback callback) { Deliver(std::move(callback)); }

void AppEvents::LogAppEvent(const std::string& name, const AnalyticsProperties& parameters) {
    Json line = Call("appEvents", "logAppEvent");
    line["name"] = name;
    line["parameters"] = ToJson(parameters);
    Append(std::move(line));
}

void AppEvents::SetPendingAppLink(AppLinkResult link) { runState->pendingLink = std::move(link); }

}  // namespace platform::services
