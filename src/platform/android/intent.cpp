/*
 * Builds and edits intents held as plain values. Extras are a vector searched from the front,
 * which keeps their order at the cost of a linear lookup; putExtra keeps names unique by replacing
 * in place.
 */
#include "platform/android/intent.h"

#include <algorithm>

#include "engine/net/web_form.h"

namespace platform::android {

Intent Intent::FromLaunch(const LaunchIntent& launch) {
    Intent intent(launch.action, launch.data);
    for (const auto& [name, value] : launch.extras) intent.extras.emplace_back(name, value);
    intent.senderPackage = launch.sender;
    return intent;
}

bool Intent::hasExtra(const std::string& name) const { return getStringExtra(name).has_value(); }

std::optional<std::string> Intent::getStringExtra(const std::string& name) const {
    for (const auto& [key, value] : extras)
        if (key == name) return value;
    return std::nullopt;
}

Intent& Intent::putExtra(const std::string& name, std::string value) {
    for (auto& [key, held] : extras)
        if (key == name) {
            // With extras a=1, b=2, putting a=3 gives a=3, b=2 rather than moving a to the end.
            held = std::move(value);
            return *this;
        }
    extras.emplace_back(name, std::move(value));
    return *this;
}

void Intent::removeExtra(const std::string& name) {
    std::erase_if(extras, [&](const auto& extra) { return extra.first == name; });
}

Intent& Intent::addCategory(std::string category) {
    // Categories behave as a set: adding one twice leaves a single entry.
    if (std::find(categories.begin(), categories.end(), category) == categories.end())
        categories.push_back(std::move(category));
    return *this;
}

std::string UriFromParts(const std::string& scheme, const std::string& part, const std::optional<std::string>& fragment) {
    std::string uri = scheme + ":" + engine::EscapeURL(part);
    // An empty fragment differs from none: scheme "x" and part "y" give "x:y#" with an empty one
    // and "x:y" without.
    if (fragment) uri += "#" + engine::EscapeURL(*fragment);
    return uri;
}

}  // namespace platform::android
