#include "platform/android/activity.h"

#include "engine/core/per_run.h"
#include "engine/data/file_listing.h"
#include "platform/android/android_call_log.h"

namespace platform::android {
namespace {
engine::PerRun<Activity> current;

std::optional<std::string> ReadablePath(const std::string& uri) {
    std::string path = uri.starts_with("file://") ? uri.substr(7) : uri;
    if (path.empty() || path.front() != '/' || !engine::files::IsFile(path)) return std::nullopt;
    return path;
}

std::string Found(const std::optional<std::string>& path) { return path ? "found" : "none"; }
}  // namespace

Activity& Activity::Current() { return current.get(); }

std::optional<std::string> Activity::GetFileByURIfromExtras() {
    auto it = intent().extras.find("fileUri");
    auto path = it == intent().extras.end() ? std::nullopt : ReadablePath(it->second);
    AndroidCallLog::Record("activity", "GetFileByURIfromExtras", {{"result", Found(path)}});
    return path;
}

void Activity::returnResult(const std::string& path) { AndroidCallLog::Record("activity", "returnResult", {{"path", path}}); }

void Activity::returnResultOld(const std::string& path) {
    AndroidCallLog::Record("activity", "returnResultOld", {{"path", path}});
}

bool Activity::shareToVelmorant(const std::string& path) {
    bool handed = AndroidDevice::settings().companion.installed && engine::files::IsFile(path);
    AndroidCallLog::Record("activity", "shareToVelmorant", {{"path", path}, {"result", handed ? "true" : "false"}});
    return handed;
}

void Activity::openMainApp() { AndroidCallLog::Record("activity", "openMainApp"); }
void Activity::pickMedia() { AndroidCallLog::Record("activity", "pickMedia"); }
void Activity::pickFBX() { AndroidCallLog::Record("activity", "pickFBX"); }

std::optional<std::string> FileUtils::getPath(Activity&, const std::string& uri) {
    auto path = ReadablePath(uri);
    AndroidCallLog::Record("FileUtils", "getPath", {{"uri", uri}, {"result", Found(path)}});
    return path;
}

}  // namespace platform::android
