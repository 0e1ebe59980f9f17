/*
 * Accepts an address by its scheme and form alone, records the outcome and returns it to the
 * caller.
 */
#include "platform/android/browser.h"

#include "engine/core/log.h"
#include "platform/android/android_call_log.h"

namespace platform::android {
namespace {
bool IsWebAddress(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    const size_t scheme = lower.starts_with("https://") ? 8 : lower.starts_with("http://") ? 7 : 0;
    if (scheme == 0 || url.size() == scheme) return false;
    return url.find_first_of(" \t\r\n") == std::string::npos;
}
}  // namespace

bool Browser::OpenURL(const std::string& url) {
    const bool ok = IsWebAddress(url);
    AndroidCallLog::Record("Browser", "OpenURL", {{"url", url}, {"result", ok ? "opened" : "refused"}});
    if (!ok) engine::Log::Warning("browser: refused to open an address that is not http or https");
    return ok;
}

}  // namespace platform::android
