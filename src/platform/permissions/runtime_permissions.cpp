/*
 * Answers permission checks and requests from a policy per name. A policy set in this run comes
 * first, then the device settings' text, then Granted. Only AskAndGrant has a memory: a posted
 * answer stores the user's yes, which later checks look for. The camera's policy and answers come
 * from the camera system, though its requests are counted and logged here too.
 */
#include "platform/permissions/runtime_permissions.h"

#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/per_run.h"
#include "platform/android/android_call_log.h"
#include "platform/android/android_device.h"

namespace platform::permissions {
namespace {

struct State {
    std::map<std::string, PermissionPolicy> policies;  // set in this run
    std::set<std::string> userGranted;                  // AskAndGrant: the user has said yes
    std::map<std::string, int> requests;
};
engine::PerRun<State> state;

}  // namespace

// The match is exact: "Granted" with a capital is unknown, which policy() turns into Denied.
std::optional<PermissionPolicy> ParsePolicy(std::string_view text) {
    if (text == "granted") return PermissionPolicy::Granted;
    if (text == "denied") return PermissionPolicy::Denied;
    if (text == "ask-and-grant") return PermissionPolicy::AskAndGrant;
    if (text == "ask-and-deny") return PermissionPolicy::AskAndDeny;
    return std::nullopt;
}

void RuntimePermissions::SetPolicy(const std::string& name, PermissionPolicy policy) {
    // Handed on before the maps are touched, so the camera's policy is kept in one place.
    if (name == kCamera) return camera::CameraSystem::SetPermissionPolicy(policy);
    state->policies[name] = policy;
    // Setting a policy, even the same one again, forgets an earlier yes, so the user has to be
    // asked anew.
    state->userGranted.erase(name);
}

PermissionPolicy RuntimePermissions::policy(const std::string& name) {
    if (name == kCamera) return camera::CameraSystem::permissionPolicy();
    if (auto it = state->policies.find(name); it != state->policies.end()) return it->second;
    const auto& texts = android::AndroidDevice::settings().permissions;
    auto text = texts.find(name);
    if (text == texts.end()) return PermissionPolicy::Granted;
    auto parsed = ParsePolicy(text->second);
    if (!parsed) engine::Log::Warning("permission " + name + ": unknown policy \"" + text->second + "\", denied");
    // A misspelt setting refuses the permission, while a missing one grants it.
    return parsed.value_or(PermissionPolicy::Denied);
}

bool RuntimePermissions::HasUserAuthorizedPermission(const std::string& name) { return Check(name) == PermissionState::Granted; }

PermissionState RuntimePermissions::Check(const std::string& name) {
    // A grant is looked for first; without one, only the Denied policy is final, and the rest can
    // still be asked for.
    if (name == kCamera)
        return camera::Permission::HasUserAuthorizedPermission(kCamera) ? PermissionState::Granted
               : policy(name) == PermissionPolicy::Denied                ? PermissionState::Denied
                                                                         : PermissionState::ShouldAsk;
    switch (policy(name)) {
        case PermissionPolicy::Granted:
            return PermissionState::Granted;
        case PermissionPolicy::Denied:
            return PermissionState::Denied;
        case PermissionPolicy::AskAndGrant:
            return state->userGranted.count(name) ? PermissionState::Granted : PermissionState::ShouldAsk;
        case PermissionPolicy::AskAndDeny:
            // A refusal is not stored, so this stays ShouldAsk however often the user is asked.
            return PermissionState::ShouldAsk;
    }
    return PermissionState::Denied;
}

void RuntimePermissions::RequestUserPermission(const std::string& name, std::function<void(bool granted)> onAnswer) {
    // A name's first request creates its entry at zero, so it counts as 1.
    const int count = ++state->requests[name];
    android::AndroidCallLog::Record("permissions", "request", {{"name", name}, {"count", std::to_string(count)}});
    if (name == kCamera) return camera::Permission::RequestUserPermission(kCamera, std::move(onAnswer));
    // The answer is settled by the policy at the time of asking, even if it changes before the
    // posted call runs.
    const PermissionPolicy asked = policy(name);
    engine::MainThreadQueue::Post([name, asked, onAnswer = std::move(onAnswer)] {
        const bool granted = asked == PermissionPolicy::Granted || asked == PermissionPolicy::AskAndGrant;
        // The yes is kept only if the policy is still AskAndGrant. It is stored before the
        // callback, so a Check made inside that, as GalleryPermission does, already sees Granted.
        if (asked == PermissionPolicy::AskAndGrant && policy(name) == asked) state->userGranted.insert(name);
        if (onAnswer) onAnswer(granted);
    });
}

int RuntimePermissions::requests(const std::string& name) {
    // Uses find because operator[] would add an entry for a name that was merely looked up.
    auto it = state->requests.find(name);
    return it == state->requests.end() ? 0 : it->second;
}

}  // namespace platform::permissions
