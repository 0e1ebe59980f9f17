/*
 * Works out the base URLs of the backend and the avatar storage from a settings file and run-time
 * overrides. Loaded reads the file on first use into state that the methods share; ReloadSettings
 * clears only the flag, so the next lookup reads the file again and overrides stay. Settings and
 * overrides both pass NormalizeBaseUrl, so a stored URL is either empty or ends in a slash. An
 * override wins over the settings, and the server one replaces every backend.
 */
#include "backend/endpoint/backend_selector.h"

#include <cctype>

#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"

namespace Backend {
namespace {

struct EndpointState {
    bool loaded = false;
    BackendSettings settings;  // normalised; empty entries are not configured
    std::optional<std::string> override;
    std::optional<std::string> storageOverride;
};
engine::PerRun<EndpointState> endpointState;

// An empty entry is simply not configured and is not logged. An unusable one is logged and then
// treated the same way, so it does not spoil the other entries.
std::string NormalizedOrEmpty(const std::string& url, const char* which) {
    if (url.empty()) return {};
    std::string error;
    auto normal = BackendSelector::NormalizeBaseUrl(url, &error);
    if (!normal) {
        engine::Log::Error(std::string("backend settings: the ") + which + " URL is unusable: " + error);
        return {};
    }
    return *normal;
}

EndpointState& Loaded() {
    EndpointState& s = endpointState.get();
    if (s.loaded) return s;
    // Set before reading, so a missing or broken file is tried once and not at every lookup.
    s.loaded = true;
    // Cleared first, so a reload that fails leaves no URLs from the earlier read.
    s.settings = {};
    const auto root = engine::Paths::persistentDataPath();
    if (root.empty()) return s;
    const auto path = root / BackendSettings::kFileName;
    if (!engine::files::Exists(path)) return s;
    std::string error;
    auto text = engine::files::ReadTextFile(path, &error);
    if (!text) {
        engine::Log::Error("backend settings: " + error);
        return s;
    }
    auto read = engine::json::FromJson<BackendSettings>(*text, &error);
    if (!read) {
        engine::Log::Error("backend settings: '" + path.string() + "' is not usable: " + error);
        return s;
    }
    s.settings.production = NormalizedOrEmpty(read->production, "production");
    s.settings.staging = NormalizedOrEmpty(read->staging, "staging");
    s.settings.replica = NormalizedOrEmpty(read->replica, "replica");
    s.settings.avatarStorage = NormalizedOrEmpty(read->avatarStorage, "avatarStorage");
    return s;
}

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The host of "host[:port]" or "[v6]:port", lower-cased, is this machine's.
bool IsLoopbackHost(std::string_view authority) {
    // "[::1]:8080" is cut after the bracket, since its first colon is inside the address;
    // "localhost:8080" is cut at the colon. Without a closing bracket npos + 1 wraps to 0, and the
    // empty host is not loopback.
    std::string host(authority.starts_with("[") ? authority.substr(0, authority.find(']') + 1)
                                                 : authority.substr(0, authority.find(':')));
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

std::optional<std::string> BackendSelector::NormalizeBaseUrl(std::string_view url, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why) + ": '" + std::string(url) + "'";
        return std::nullopt;
    };
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return fail("not an absolute URL");
    std::string scheme;
    for (char c : url.substr(0, schemeEnd)) {
        if (!IsAsciiAlpha(c)) return fail("not an absolute URL");
        // Setting bit 0x20 turns 'H' (0x48) into 'h' (0x68) and keeps lower case as it is. This
        // holds only for letters, which the line above ensures.
        scheme.push_back(static_cast<char>(c | 0x20));
    }
    if (scheme != "http" && scheme != "https") return fail("not an http or https URL");
    std::string_view rest = url.substr(schemeEnd + 3);
    size_t hostEnd = rest.find('/');
    std::string_view host = rest.substr(0, hostEnd);
    // A user part is refused because the loopback test would cut "localhost:x@other" at the colon
    // and take it for this machine.
    if (host.empty() || host.find('@') != std::string_view::npos) return fail("no usable host");
    // A path appended after '?' or '#' would no longer be part of the path.
    if (url.find_first_of("?# \t\r\n") != std::string_view::npos) return fail("a base URL takes no query");
    // The password and the bearer token go to this address: in clear only to this machine.
    if (scheme == "http" && !IsLoopbackHost(host)) return fail("plain http is used only for a loopback address; use https");
    std::string normal(url);
    if (normal.back() != '/') normal.push_back('/');
    return normal;
}

bool BackendSelector::SetServerOverride(std::string_view url, std::string* error) {
    auto normal = NormalizeBaseUrl(url, error);
    // A refused URL leaves an earlier override in force.
    if (!normal) return false;
    endpointState->override = std::move(*normal);
    return true;
}

bool BackendSelector::SetStorageOverride(std::string_view url, std::string* error) {
    auto normal = NormalizeBaseUrl(url, error);
    if (!normal) return false;
    endpointState->storageOverride = std::move(*normal);
    return true;
}

std::string BackendSelector::GetAvatarStorageURL() {
    EndpointState& s = Loaded();
    // The server override has no effect here; the result is empty when neither source gives a URL.
    return s.storageOverride ? *s.storageOverride : s.settings.avatarStorage;
}

void BackendSelector::ReloadSettings() { endpointState->loaded = false; }

std::string BackendSelector::BaseFor(Backend backend) {
    EndpointState& s = Loaded();
    if (s.override) return *s.override;
    switch (backend) {
        case Backend::staging:
            return s.settings.staging;
        case Backend::replica:
            return s.settings.replica;
        default:
            return s.settings.production;
    }
}

std::string BackendSelector::GetBackendURL() const { return BaseFor(currentBackend); }

// A server override is returned here too, in place of the production setting.
std::string BackendSelector::GetProductionURL() { return BaseFor(Backend::production); }

}  // namespace Backend
