/*
 * Checks and carries out the scenario verbs that act on the application from outside it: new
 * intents, links, picker answers and permission answers. CheckAndroidStep and RunAndroidStep read
 * an argument through the same helpers, ParseScenarioIntent and SplitPermission, the first to say
 * what is wrong with it and the second to act on it. RunAndroidStep returns nothing and passes
 * over an intent or permission it cannot read, so a step has to go through the check first.
 */
#include "app/scenario/scenario_android.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/android/activity.h"
#include "platform/android/phone_services.h"
#include "platform/android/document_picker.h"
#include "platform/gallery/media_picker.h"
#include "platform/permissions/runtime_permissions.h"

namespace app {
namespace {
namespace android = platform::android;

std::string PermissionName(std::string_view name) {
    return name.find('.') == std::string_view::npos ? "android.permission." + std::string(name) : std::string(name);
}

// The permission name and the answer of a `permission` argument.
bool SplitPermission(std::string_view argument, std::string& name, bool& granted) {
    // Splitting at the last blank makes the answer the final word: "CAMERA  denied" gives
    // "denied", and the loop below strips the second blank from the name. A trailing blank leaves
    // an empty answer, which is refused further down.
    const size_t space = argument.find_last_of(" \t");
    if (space == std::string_view::npos) return false;
    std::string_view answer = argument.substr(space + 1);
    std::string_view word = argument.substr(0, space);
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.remove_suffix(1);
    if (word.empty() || word.find_first_of(" \t") != std::string_view::npos) return false;
    if (answer != "granted" && answer != "denied") return false;
    // Both results are written only after every test, so a refused argument leaves them as they
    // were.
    name = PermissionName(word);
    granted = answer == "granted";
    return true;
}
}  // namespace

bool IsAndroidVerb(std::string_view verb) {
    return verb == "intent" || verb == "deep-link" || verb == "pick" || verb == "permission" ||
           verb == "pick-documents" || verb == "pick-documents-error";
}

bool ParseScenarioIntent(std::string_view argument, android::Intent& out, std::string* why) {
    android::Intent intent;
    size_t pos = 0;
    int words = 0;
    while (pos < argument.size()) {
        // After the last word the search finds nothing and min gives the argument's size, so pos
        // passes the end and the loop stops. Runs of blanks give empty words, which are skipped
        // and not counted.
        const size_t end = std::min(argument.find_first_of(" \t", pos), argument.size());
        const std::string_view word = argument.substr(pos, end - pos);
        pos = end + 1;
        if (word.empty()) continue;
        ++words;
        const size_t eq = word.find('=');
        const std::string_view key = word.substr(0, eq), value = eq == std::string_view::npos ? "" : word.substr(eq + 1);
        if (eq == std::string_view::npos || key.empty()) {
            if (why) *why = "intent words are key=value, not '" + std::string(word) + "'";
            return false;
        }
        // A repeated action, data or sender replaces the earlier one, while categories are added.
        // The size test refuses a bare "extra.", whose six characters leave no name.
        if (key == "action") intent.action = value;
        else if (key == "data") intent.data = value;
        else if (key == "sender") intent.senderPackage = value;
        else if (key == "category") intent.addCategory(std::string(value));
        else if (key.starts_with("extra.") && key.size() > 6) intent.putExtra(std::string(key.substr(6)), std::string(value));
        else {
            if (why) *why = "intent knows action, data, sender, category and extra.NAME, not '" + std::string(key) + "'";
            return false;
        }
    }
    if (words == 0) {
        if (why) *why = "intent needs at least one key=value word";
        return false;
    }
    out = std::move(intent);
    return true;
}

std::string CheckAndroidStep(const ScenarioStep& step) {
    const std::string_view argument = step.argument;
    if (step.verb == "intent") {
        android::Intent intent;
        std::string why;
        return ParseScenarioIntent(argument, intent, &why) ? "" : why;
    }
    if ((step.verb == "deep-link" || step.verb == "pick") &&
        (argument.empty() || argument.find_first_of(" \t") != std::string_view::npos))
        return step.verb + (step.verb == "pick" ? " needs one file" : " needs one address");
    if (step.verb == "permission") {
        std::string name;
        bool granted = false;
        if (!SplitPermission(argument, name, granted)) return "permission needs a name and granted or denied";
    }
    if (step.verb == "pick-documents-error" && argument.empty()) return "pick-documents-error needs the error text";
    // pick-documents gets here with any argument, as naming no files is a valid answer.
    return "";
}

void RunAndroidStep(const ScenarioStep& step) {
    if (step.verb == "intent") {
        android::Intent intent;
        if (ParseScenarioIntent(step.argument, intent, nullptr)) android::Activity::Current().DeliverNewIntent(std::move(intent));
    } else if (step.verb == "deep-link") {
        android::LinkReceiver::Deliver(step.argument);
    } else if (step.verb == "pick") {
        platform::MediaPicker::Enqueue(std::filesystem::absolute(step.argument));
    } else if (step.verb == "pick-documents") {
        std::vector<std::filesystem::path> files;
        std::string_view rest = step.argument;
        while (!rest.empty()) {
            // For "a.gltf a.bin" the first pass takes 6 characters and removes 7 with the blank;
            // the second takes 5, and min keeps the removal within the text.
            const size_t end = std::min(rest.find_first_of(" \t"), rest.size());
            if (end > 0) files.push_back(std::filesystem::absolute(std::string(rest.substr(0, end))));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        android::DocumentPicker::EnqueueFiles(std::move(files));
    } else if (step.verb == "pick-documents-error") {
        android::DocumentPicker::EnqueueError(step.argument);
    } else if (step.verb == "permission") {
        std::string name;
        bool granted = false;
        if (SplitPermission(step.argument, name, granted))
            platform::permissions::RuntimePermissions::SetPolicy(
                name, granted ? platform::permissions::PermissionPolicy::Granted : platform::permissions::PermissionPolicy::Denied);
    }
}

}  // namespace app
