#pragma once
// android.content.Intent as the simulated phone passes it: an action, a data URI, extras in the order
// they were put, categories, flags and the package that sent it (empty when unknown).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/android/android_device.h"

namespace platform::android {

struct Intent {
    static constexpr int32_t FLAG_ACTIVITY_NEW_TASK = 0x10000000;
    static constexpr const char* ACTION_VIEW = "android.intent.action.VIEW";

    std::string action;
    std::string data;
    std::vector<std::pair<std::string, std::string>> extras;
    std::vector<std::string> categories;
    int32_t flags = 0;
    std::string senderPackage;

    Intent() = default;
    Intent(std::string action, std::string data = {}) : action(std::move(action)), data(std::move(data)) {}
    // The profile's launch intent; its extras come in name order.
    static Intent FromLaunch(const LaunchIntent& launch);

    bool hasExtra(const std::string& name) const;
    std::optional<std::string> getStringExtra(const std::string& name) const;
    // A name already there keeps its place and takes the new value.
    Intent& putExtra(const std::string& name, std::string value);
    void removeExtra(const std::string& name);
    Intent& addCategory(std::string category);
    Intent& setFlags(int32_t value) {
        flags = value;
        return *this;
    }
};

// android.net.Uri.fromParts: "<scheme>:<percent-encoded part>" with "#<fragment>" when one is given.
std::string UriFromParts(const std::string& scheme, const std::string& part, const std::optional<std::string>& fragment);

}  // namespace platform::android
