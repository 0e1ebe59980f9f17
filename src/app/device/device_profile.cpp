#include "app/device/device_profile.h"

#include "engine/core/application.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "platform/ar/ar_session.h"

namespace app {

std::filesystem::path DeviceProfile::streamingFolder() const {
    return streamingAssets.empty() ? std::filesystem::path(OSTREL_ASSETS_DIR) : std::filesystem::path(streamingAssets);
}

bool LoadDeviceProfile(const std::filesystem::path& file, DeviceProfile& profile, std::string* error) {
    auto text = engine::files::ReadTextFile(file, error);
    if (!text) return false;
    std::string parseError;
    if (!engine::json::FromJsonOverwrite(*text, profile, &parseError)) {
        if (error) *error = file.string() + ": " + parseError;
        return false;
    }
    return true;
}

bool ApplyDeviceProfile(const DeviceProfile& profile, std::string* error) {
    platform::ar::ARSessionState arState;
    if (!platform::ar::ParseAvailability(profile.arAvailability, arState)) {
        if (error) *error = "unknown AR availability '" + profile.arAvailability + "'";
        return false;
    }
    if (!engine::Paths::Configure(profile.persistentFolder(), profile.cacheFolder(), profile.streamingFolder(), error))
        return false;
    engine::Screen::Configure(profile.screenWidth, profile.screenHeight, profile.screenDpi);
    engine::Application::SetPlatform(profile.platform);
    platform::ar::ARSession::ConfigureDevice(arState, profile.arCheckFrames);
    platform::ar::ARSession::Reset();
    engine::Prefs::ResetForRestart();
    return true;
}

}  // namespace app
