/*
 * Plays the Android activity for one run: it holds the intent in force and the last result,
 * records the calls made into it and acts out their effects on focus, permissions and the run's
 * end. Focus is lost within the call itself but regained through the main-thread queue, after the
 * call has returned. Files named by a URI come in through ReceivedFiles.
 */
#include "platform/android/activity.h"

#include <cstdio>
#include <memory>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/per_run.h"
#include "engine/data/file_listing.h"
#include "platform/android/android_call_log.h"
#include "platform/android/received_files.h"
#include "platform/permissions/runtime_permissions.h"

namespace platform::android {
namespace {
engine::PerRun<Activity> current;

// Keeps the path itself out of the log; only the outcome is written.
std::string Found(const std::optional<std::string>& path) { return path ? "found" : "none"; }

void SetFocus(bool focused) {
    if (auto* engine = engine::Engine::Current()) engine->SetFocus(focused);
}

// The cast prints a negative value as its bit pattern: 1 gives 0x00000001 and -1 gives 0xffffffff.
std::string Hex(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
    return text;
}

std::string Joined(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& item : list) out += (out.empty() ? "" : ",") + item;
    return out;
}

// The user in the settings: back after the visit's frames, counted on the main-thread queue.
void ComeBackAfter(int frames, std::string grant) {
    // Each turn posts the next with one frame less: with 3, the first two only repost and the
    // third does the return. The grant is set before the focus comes back, so code that checks the
    // permission on focus sees it granted.
    engine::MainThreadQueue::Post([frames, grant = std::move(grant)] {
        if (frames > 1) return ComeBackAfter(frames - 1, grant);
        if (!grant.empty()) permissions::RuntimePermissions::SetPolicy(grant, permissions::PermissionPolicy::Granted);
        AndroidCallLog::Record("settings", "return", {{"granted", grant}});
        SetFocus(true);
    });
}
}  // namespace

Activity& Activity::Current() { return current.get(); }

Intent& Activity::getIntent() {
    // The launch intent is built on first use and then kept, so later changes to the settings
    // don't reach it, while the caller's edits stay.
    if (!intent_) intent_ = Intent::FromLaunch(AndroidDevice::settings().launchIntent);
    return *intent_;
}

void Activity::DeliverNewIntent(Intent intent) {
    AndroidCallLog::Record("activity", "onNewIntent",
                           {{"action", intent.action}, {"data", intent.data}, {"sender", intent.senderPackage}});
    // Replaced before the focus changes, so a focus handler already reads the new intent.
    intent_ = std::move(intent);
    SetFocus(false);
    engine::MainThreadQueue::Post([] { SetFocus(true); });
}

void Activity::SetResult(int32_t resultCode, Intent data) {
    CallFields fields{{"resultCode", std::to_string(resultCode)}};
    // The extras are copied for the log before data is moved into the result; a later call
    // replaces that result.
    for (const auto& [name, value] : data.extras) fields.emplace_back("extra." + name, value);
    AndroidCallLog::Record("activity", "setResult", std::move(fields));
    result_ = ActivityResult{resultCode, std::move(data)};
}

void Activity::StartActivity(const Intent& intent) {
    AndroidCallLog::Record("activity", "startActivity",
                           {{"action", intent.action}, {"data", intent.data},
                            {"categories", Joined(intent.categories)}, {"flags", Hex(intent.flags)}});
    // Any other intent is only recorded and has no effect on the focus.
    if (intent.action != kSettingsAction) return;
    const SettingsVisit visit = AndroidDevice::settings().settingsVisit;
    SetFocus(false);
    // Leaving wins over coming back: the grant is not applied and the focus is not restored.
    if (visit.endRun) {
        AndroidCallLog::Record("settings", "leave");
        engine::Application::Quit();
        return;
    }
    // At least one frame, also for settings changed through mutableSettings, which skips
    // Configure's clamping.
    ComeBackAfter(std::max(1, visit.returnAfterFrames), visit.grant);
}

std::optional<std::string> Activity::GetFileByURIfromExtras() {
    auto uri = getIntent().getStringExtra("fileUri");
    auto path = uri ? ReceivedFiles::Receive(*uri) : std::nullopt;
    AndroidCallLog::Record("activity", "GetFileByURIfromExtras", {{"result", Found(path)}});
    return path;
}

void Activity::returnResult(const std::string& path) { AndroidCallLog::Record("activity", "returnResult", {{"path", path}}); }

void Activity::returnResultOld(const std::string& path) {
    AndroidCallLog::Record("activity", "returnResultOld", {{"path", path}});
}

bool Activity::shareToVelmorant(const std::string& path) {
    // Nothing is copied or sent; the answer depends only on the companion setting and on the file
    // being there.
    bool handed = AndroidDevice::settings().companion.installed && engine::files::IsFile(path);
    AndroidCallLog::Record("activity", "shareToVelmorant", {{"path", path}, {"result", handed ? "true" : "false"}});
    return handed;
}

void Activity::openMainApp() { AndroidCallLog::Record("activity", "openMainApp"); }
void Activity::pickMedia() { AndroidCallLog::Record("activity", "pickMedia"); }
void Activity::pickFBX() { AndroidCallLog::Record("activity", "pickFBX"); }

std::optional<std::string> FileUtils::getPath(Activity&, const std::string& uri) {
    auto path = ReceivedFiles::Receive(uri);
    AndroidCallLog::Record("FileUtils", "getPath", {{"uri", uri}, {"result", Found(path)}});
    return path;
}

}  // namespace platform::android
