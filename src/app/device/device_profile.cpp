#include "app/device/device_profile.h"

#include <cctype>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "app/scenes/scene_settings.h"
#include "platform/ar/ar_session.h"
#include "platform/camera/camera_system.h"
#include "platform/gallery/gallery.h"
#include "platform/media/audio_input_device.h"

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

namespace {
namespace cam = platform::camera;

bool ParsePermission(std::string_view text, cam::PermissionPolicy& out) {
    if (text == "granted") out = cam::PermissionPolicy::Granted;
    else if (text == "denied") out = cam::PermissionPolicy::Denied;
    else if (text == "ask-and-grant") out = cam::PermissionPolicy::AskAndGrant;
    else if (text == "ask-and-deny") out = cam::PermissionPolicy::AskAndDeny;
    else return false;
    return true;
}

// Front and rear devices that both see the profile's source.
std::vector<cam::DeviceConfig> CameraDevices(const DeviceProfile& profile) {
    cam::CameraSource source;
    if (profile.cameraSource == "pattern") {
        // Portrait, as a phone's camera picture is shown.
        source.kind = cam::SourceKind::Pattern;
        source.width = 480;
        source.height = 640;
    } else {
        std::string ext = std::filesystem::path(profile.cameraSource).extension().string();
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        source.kind = ext == ".png" || ext == ".jpg" || ext == ".jpeg" ? cam::SourceKind::Image : cam::SourceKind::Video;
        source.path = profile.cameraSource;
    }
    return {cam::DeviceConfig{"front", true, source}, cam::DeviceConfig{"rear", false, source}};
}
}  // namespace

bool ApplyDeviceProfile(const DeviceProfile& profile, std::string* error) {
    cam::PermissionPolicy permission;
    if (!ParsePermission(profile.cameraPermission, permission)) {
        if (error) *error = "unknown camera permission '" + profile.cameraPermission + "'";
        return false;
    }
    // A source that cannot be read is reported when the camera opens; the application runs on.
    cam::CameraSystem::Configure(CameraDevices(profile));
    cam::CameraSystem::SetPermissionPolicy(permission);
    SceneSettings::Current().trackerConfig =
        !profile.trackerConfig.empty() ? profile.trackerConfig
        : profile.cameraSource == "pattern" ? "Head Tracker.cfg" : "Facial Features Tracker - High.cfg";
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
    platform::Gallery::SetRoot(profile.galleryFolder());
    platform::AudioInputDevice::SetAvailable(profile.microphoneSource != "none");
    bool wav = profile.microphoneSource != "silence" && profile.microphoneSource != "none";
    platform::AudioInputDevice::SetSourceFile(wav ? std::filesystem::path(profile.microphoneSource)
                                                  : std::filesystem::path());
    return true;
}

}  // namespace app
