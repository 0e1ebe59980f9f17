#pragma once
// The server choice. Three base URLs (production, staging, replica) are settings read from
// "backend_settings.json" in the persistent data folder, or one URL given with `ostrel --server`,
// which stands for all three. Without a setting there is no server: requests fail with
// "No server is configured" instead of guessing a host. The public file storage the avatar texture
// packs come from is its own setting, "avatarStorage", or `ostrel --storage URL`.
//
//   {"production": "https://api.example.org/", "staging": "...", "replica": "...",
//    "avatarStorage": "https://storage.example.org/"}

#include <optional>
#include <string>
#include <string_view>

#include "engine/data/json_fields.h"
#include "ui/core/singleton.h"

namespace Backend {

struct BackendSettings {
    std::string production;
    std::string staging;
    std::string replica;
    std::string avatarStorage;
    ENGINE_FIELDS(BackendSettings, production, staging, replica, avatarStorage)

    static constexpr const char* kFileName = "backend_settings.json";
};

class BackendSelector : public UniUtils::Singleton<BackendSelector> {
public:
    enum class Backend { production = 0, staging = 1, replica = 2 };

    Backend currentBackend = Backend::production;

    // The base URL of currentBackend, ending in "/"; production for any value outside the three.
    // Empty when that server is not configured.
    std::string GetBackendURL() const;
    // The production base URL, whatever currentBackend says (the 2D sticker search).
    static std::string GetProductionURL();

    // One base URL for every server, in place of the settings file, for this engine run.
    // False (nothing changed) for a URL that NormalizeBaseUrl refuses.
    static bool SetServerOverride(std::string_view url, std::string* error = nullptr);
    // The settings are read once per run; this reads them again on the next request.
    static void ReloadSettings();

    // The avatar storage's base URL, ending in "/"; empty when not configured.
    static std::string GetAvatarStorageURL();
    // The storage URL for this engine run in place of the settings file; false for a URL that
    // NormalizeBaseUrl refuses.
    static bool SetStorageOverride(std::string_view url, std::string* error = nullptr);

    // An absolute https URL with a host and no query, or http to a loopback host (127.0.0.1,
    // localhost, [::1]), ending in "/" (added when missing); nullopt with `error` otherwise.
    static std::optional<std::string> NormalizeBaseUrl(std::string_view url, std::string* error = nullptr);

private:
    static std::string BaseFor(Backend backend);
};

}  // namespace Backend
