/*
 * Turns a JSON description of a device into the process-wide state that the platform and engine
 * layers read: cameras, screen, folders, AR, microphone and more. The order is LoadDeviceProfile,
 * CheckDeviceProfile, ApplyDeviceProfile. Loading only parses, checking tests ranges and opens the
 * files named, and applying writes the settings. Applying repeats just the checks whose parsed
 * results it needs, so number ranges and media files rest on the check having passed. Both steps
 * build the camera source and the AR world through the same helpers, so what was checked is what
 * gets applied.
 */
#include "app/device/device_profile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/core/application.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/texture.h"
#include "engine/media/video_decoder.h"
#include "app/scenes/scene_settings.h"
#include "backend/endpoint/backend_selector.h"
#include "platform/ar/ar_availability.h"
#include "platform/ar/ar_world_file.h"
#include "platform/ar/gyroscope_device.h"
#include "platform/camera/camera_system.h"
#include "platform/gallery/gallery.h"
#include "platform/media/audio_input_device.h"

namespace app {

// An empty setting means the assets folder fixed at build time. A path given in the profile is
// used as written, so a relative one depends on the working directory.
std::filesystem::path DeviceProfile::streamingFolder() const {
    return streamingAssets.empty() ? std::filesystem::path(OSTREL_ASSETS_DIR) : std::filesystem::path(streamingAssets);
}

std::filesystem::path DeviceProfile::arWorldFile() const {
    return arWorld.empty() ? std::filesystem::path(OSTREL_ASSETS_DIR) / "arworlds" / "room.json"
                           : std::filesystem::path(arWorld);
}

// The file is read into the caller's profile itself, with no copy kept back, so the profile should
// not be relied on after a false return. A read failure carries the reader's own message, while a
// parse failure gets the file's path put in front.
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

// Matching is exact and case-sensitive, so "Granted" is refused. On false, out keeps the value it
// had.
bool ParsePermission(std::string_view text, cam::PermissionPolicy& out) {
    if (text == "granted") out = cam::PermissionPolicy::Granted;
    else if (text == "denied") out = cam::PermissionPolicy::Denied;
    else if (text == "ask-and-grant") out = cam::PermissionPolicy::AskAndGrant;
    else if (text == "ask-and-deny") out = cam::PermissionPolicy::AskAndDeny;
    else return false;
    return true;
}

// What the cameras see: the generated pattern, a still picture or a video, by the source's name.
cam::CameraSource CameraSourceOf(const DeviceProfile& profile) {
    cam::CameraSource source;
    if (profile.cameraSource == "pattern") {
        // Portrait, as a phone's camera picture is shown.
        source.kind = cam::SourceKind::Pattern;
        source.width = 480;
        source.height = 640;
    } else {
        // The kind follows from the extension alone, without opening the file: "Photo.JPG" becomes
        // ".jpg" and is an image, while "clip.mp4" or a name with no extension is taken as a
        // video. CheckCameraSource later finds out whether the file really is one.
        std::string ext = std::filesystem::path(profile.cameraSource).extension().string();
        // tolower is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes, hence the cast to unsigned char.
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        source.kind = ext == ".png" || ext == ".jpg" || ext == ".jpeg" ? cam::SourceKind::Image : cam::SourceKind::Video;
        source.path = profile.cameraSource;
    }
    source.warmUpFrames = profile.cameraWarmUpFrames;
    // Comes after the branches above so that a native size in the profile replaces the pattern's
    // 480x640. With either side at 0 the source keeps the size it already has.
    if (profile.cameraWidth > 0 && profile.cameraHeight > 0) {
        source.width = profile.cameraWidth;
        source.height = profile.cameraHeight;
    }
    for (const CameraFrameSize& size : profile.cameraFrameSizes) source.frameSizes.push_back({size.width, size.height});
    return source;
}

// Front and rear devices that both see the profile's source.
std::vector<cam::DeviceConfig> CameraDevices(const DeviceProfile& profile) {
    cam::CameraSource source = CameraSourceOf(profile);
    return {cam::DeviceConfig{"front", true, source}, cam::DeviceConfig{"rear", false, source}};
}

// The profile's AR world, with the gyroscope setting over the file's; false with the key named.
bool ReadArWorld(const DeviceProfile& profile, platform::ar::ARWorld& world, std::string* error) {
    using Kind = platform::ar::GyroSpec::Kind;
    // Stays empty when the profile says nothing about the gyroscope, which leaves the world file's
    // own setting in force. The name is judged before the file is loaded, so a misspelt one is
    // reported without touching the disk.
    std::optional<Kind> gyro;
    if (profile.gyroscope == "none") gyro = Kind::None;
    else if (profile.gyroscope == "camera") gyro = Kind::Camera;
    else if (!profile.gyroscope.empty()) {
        if (error) *error = "gyroscope '" + profile.gyroscope + "': must be \"none\" or \"camera\"";
        return false;
    }
    std::string reason;
    if (!platform::ar::LoadARWorld(profile.arWorldFile(), world, &reason)) {
        if (error) *error = "arWorld: " + reason;
        return false;
    }
    // Replaces the whole gyroscope entry, so whatever the file gave along with its kind is reset
    // as well.
    if (gyro) world.gyro = {*gyro, {}};
    return true;
}

// Formats for messages: 160.0 shows as "160", where std::to_string would give "160.000000". The
// longest %g results are far shorter than the buffer.
std::string Shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool FitsTexture(int width, int height) {
    return width >= 1 && height >= 1 && width <= engine::kMaxTextureSize && height <= engine::kMaxTextureSize;
}

bool CameraSideFits(int side) { return side >= kLeastCameraSide && side <= kMostCameraSide; }

// The native size: both sides or neither; each offered size in range; a bounded list.
bool CheckCameraSizes(const DeviceProfile& profile, std::string* error) {
    const std::string range = ": each side must be " + std::to_string(kLeastCameraSide) + " to " +
                              std::to_string(kMostCameraSide) + " pixels";
    // Only 0x0 stands for the default. A size such as 640x0 has one side set, so it goes on to the
    // range test and is refused.
    const bool noNative = profile.cameraWidth == 0 && profile.cameraHeight == 0;
    if (!noNative && (!CameraSideFits(profile.cameraWidth) || !CameraSideFits(profile.cameraHeight))) {
        if (error)
            *error = "camera size " + std::to_string(profile.cameraWidth) + "x" + std::to_string(profile.cameraHeight) +
                     range + " (or both 0 for the default)";
        return false;
    }
    // The length is tested before the entries, so an overlong list is refused without walking it.
    if (profile.cameraFrameSizes.size() > kMostCameraFrameSizes) {
        if (error) *error = "cameraFrameSizes: at most " + std::to_string(kMostCameraFrameSizes) + " sizes";
        return false;
    }
    for (const CameraFrameSize& size : profile.cameraFrameSizes) {
        if (CameraSideFits(size.width) && CameraSideFits(size.height)) continue;
        if (error)
            *error = "cameraFrameSizes: " + std::to_string(size.width) + "x" + std::to_string(size.height) + range;
        return false;
    }
    return true;
}

// The picture or video opens and its first frame decodes, as the camera will read it.
bool CheckCameraSource(const cam::CameraSource& source, std::string* error) {
    // Unlike the other helpers, this one writes to error without testing it, so callers must pass
    // a real string. A pattern source matches neither branch below and passes, having no file to
    // open.
    const std::string name = "'" + source.path.string() + "'";
    if (source.kind == cam::SourceKind::Image) {
        auto bytes = engine::files::ReadFile(source.path, error);
        if (!bytes) return false;
        engine::DecodedImage image = engine::DecodeImage(*bytes);
        if (!image) {
            *error = "cannot decode the image " + name + ": " + image.error;
            return false;
        }
        if (!FitsTexture(image.width, image.height)) {
            *error = "the image " + name + " is larger than a texture";
            return false;
        }
    } else if (source.kind == cam::SourceKind::Video) {
        engine::VideoDecoder video;
        if (!video.Open(source.path, error)) return false;
        if (!FitsTexture(video.width(), video.height())) {
            *error = "the video " + name + " is larger than a texture";
            return false;
        }
        // Stands as the reason when the read ends without a frame and gives no text of its own.
        std::string reason = "no frame";
        if (video.SkipNextFrame(&reason) != engine::VideoReadResult::Frame) {
            *error = "cannot decode the video " + name + ": " + reason;
            return false;
        }
    }
    return true;
}

// The WAV file reads, through the microphone that will play it.
bool CheckMicrophoneFile(const std::filesystem::path& file, std::string* error) {
    // The source file is shared by the whole process, so the current one is remembered and put
    // back whether or not the start succeeds. A check therefore leaves the microphone as it was,
    // and ApplyDeviceProfile sets the file for real.
    const auto previous = platform::AudioInputDevice::sourceFile();
    platform::AudioInputDevice::SetSourceFile(file);
    platform::AudioInputDevice microphone;
    // The samples are thrown away, as only the result of starting matters.
    bool ok = microphone.Start([](std::span<const float>, int64_t) {}, error);
    microphone.Stop();
    platform::AudioInputDevice::SetSourceFile(previous);
    return ok;
}
}  // namespace

// Stops at the first problem and reports that one alone. Plain number and name checks come before
// most of the file access, and decoding the camera source and starting the microphone are left
// until near the end. The profile is not changed.
bool CheckDeviceProfile(const DeviceProfile& profile, std::string* error) {
    std::string reason;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    auto sides = std::to_string(profile.screenWidth) + "x" + std::to_string(profile.screenHeight);
    if (profile.screenWidth < kLeastScreenSide || profile.screenWidth > kMostScreenSide ||
        profile.screenHeight < kLeastScreenSide || profile.screenHeight > kMostScreenSide)
        return fail("screen size " + sides + ": each side must be " + std::to_string(kLeastScreenSide) + " to " +
                    std::to_string(kMostScreenSide) + " pixels");
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(profile.screenDpi >= kLeastScreenDpi && profile.screenDpi <= kMostScreenDpi))
        return fail("screen density " + Shown(profile.screenDpi) + ": must be " + Shown(kLeastScreenDpi) + " to " +
                    Shown(kMostScreenDpi));
    const SafeAreaInsets& inset = profile.safeArea;
    // On a screen 1080 pixels wide, left and right may add up to 540 at most, so the insets always
    // leave at least half of each side usable.
    if (std::min({inset.left, inset.bottom, inset.right, inset.top}) < 0 ||
        inset.left + inset.right > profile.screenWidth / 2 || inset.bottom + inset.top > profile.screenHeight / 2)
        return fail("safe area insets " + std::to_string(inset.left) + ", " + std::to_string(inset.bottom) + ", " +
                    std::to_string(inset.right) + ", " + std::to_string(inset.top) +
                    ": none negative, each pair at most half the screen's side");
    if (profile.arCheckFrames < 0 || profile.arCheckFrames > kMostArCheckFrames)
        return fail("arCheckFrames " + std::to_string(profile.arCheckFrames) + ": must be 0 to " +
                    std::to_string(kMostArCheckFrames));
    if (profile.cameraWarmUpFrames < 0 || profile.cameraWarmUpFrames > kMostCameraWarmUpFrames)
        return fail("cameraWarmUpFrames " + std::to_string(profile.cameraWarmUpFrames) + ": must be 0 to " +
                    std::to_string(kMostCameraWarmUpFrames));
    if (!CheckCameraSizes(profile, &reason)) return fail(reason);
    cam::PermissionPolicy permission;
    if (!ParsePermission(profile.cameraPermission, permission))
        return fail("unknown camera permission '" + profile.cameraPermission + "'");
    // Only the verdict is used here. The address is handed on later as the profile spells it, not
    // in normalized form.
    if (!profile.avatarPackBase.empty() && !Backend::BackendSelector::NormalizeBaseUrl(profile.avatarPackBase, &reason))
        return fail("avatarPackBase '" + profile.avatarPackBase + "': " + reason);
    platform::ar::ARSessionState arState;
    if (!platform::ar::ParseAvailability(profile.arAvailability, arState))
        return fail("unknown AR availability '" + profile.arAvailability + "'");
    // Loaded just to prove that it reads, then dropped. ApplyDeviceProfile loads the file again.
    platform::ar::ARWorld world;
    if (!ReadArWorld(profile, world, &reason)) return fail(reason);
    if (profile.runFolder.empty()) return fail("the run folder is empty");
    if (!profile.streamingAssets.empty() && !engine::files::IsFolder(profile.streamingAssets))
        return fail("streaming assets '" + profile.streamingAssets + "': not a folder");
    const int delay = profile.android.companion.answerDelayMs;
    if (delay < 0 || delay > platform::android::AndroidDevice::kMostAnswerDelayMs)
        return fail("android.companion.answerDelayMs " + std::to_string(delay) + ": must be 0 to " +
                    std::to_string(platform::android::AndroidDevice::kMostAnswerDelayMs));
    if (!CheckCameraSource(CameraSourceOf(profile), &reason)) return fail("camera source: " + reason);
    // "silence" and "none" are reserved words, and anything else is a path to a WAV file.
    bool wav = profile.microphoneSource != "silence" && profile.microphoneSource != "none";
    if (wav && !CheckMicrophoneFile(profile.microphoneSource, &reason)) return fail("microphone source: " + reason);
    if (!profile.trackerConfig.empty()) {
        const auto file = profile.streamingFolder() / "Visage Tracker" / profile.trackerConfig;
        // Must be a bare file name: "sub/a.cfg" is refused even if such a file exists, because the
        // tracker's folder is put in front of it.
        if (profile.trackerConfig.find('/') != std::string::npos || !profile.trackerConfig.ends_with(".cfg") ||
            !engine::files::IsFile(file))
            return fail("tracker configuration '" + profile.trackerConfig + "': not a configuration file of '" +
                        (profile.streamingFolder() / "Visage Tracker").string() + "'");
    }
    return true;
}

bool ApplyDeviceProfile(const DeviceProfile& profile, std::string* error) {
    cam::PermissionPolicy permission;
    // Comes before the first setting is written, so an unknown permission leaves everything as it
    // was.
    if (!ParsePermission(profile.cameraPermission, permission)) {
        if (error) *error = "unknown camera permission '" + profile.cameraPermission + "'";
        return false;
    }
    // CheckDeviceProfile has opened the source; one that breaks later is reported when the camera opens.
    cam::CameraSystem::Configure(CameraDevices(profile));
    cam::CameraSystem::SetPermissionPolicy(permission);
    // A name in the profile wins. Without one, the generated pattern gets the head tracker's
    // configuration, and a picture or video gets the one for facial features.
    SceneSettings::Current().trackerConfig =
        !profile.trackerConfig.empty() ? profile.trackerConfig
        : profile.cameraSource == "pattern" ? "Head Tracker.cfg" : "Facial Features Tracker - High.cfg";
    SceneSettings::Current().avatarPackBase = profile.avatarPackBase;
    platform::ar::ARSessionState arState;
    if (!platform::ar::ParseAvailability(profile.arAvailability, arState)) {
        if (error) *error = "unknown AR availability '" + profile.arAvailability + "'";
        return false;
    }
    platform::ar::ARWorld world;
    if (!ReadArWorld(profile, world, error)) return false;
    if (!engine::Paths::Configure(profile.persistentFolder(), profile.cacheFolder(), profile.streamingFolder(), error))
        return false;
    // The package's own data (its Resources folder) is the same assets folder.
    engine::Paths::SetDataPath(profile.streamingFolder());
    // No step from here on reports a failure. The world is moved away, so it must not be read
    // below.
    platform::ar::ARWorldSource::Set(std::move(world));
    platform::ar::GyroscopeDevice::Install();
    engine::Screen::Configure(profile.screenWidth, profile.screenHeight, profile.screenDpi);
    engine::Screen::SetSafeInsets(profile.safeArea.left, profile.safeArea.bottom, profile.safeArea.right, profile.safeArea.top);
    engine::Application::SetPlatform(profile.platform);
    platform::ar::ARAvailability::ConfigureDevice(arState, profile.arCheckFrames);
    platform::ar::ARAvailability::Reset();
    // The folders have to be configured before this, since the preferences file lies in the
    // persistent folder.
    engine::Prefs::ResetForRestart();
    platform::Gallery::SetRoot(profile.galleryFolder());
    platform::android::AndroidDevice::Configure(profile.android);
    platform::BackgroundDownload::ConfigureFaults(profile.downloadFaults);
    // Only "none" takes the microphone away. With "silence" the device is still there but has no
    // file to play.
    platform::AudioInputDevice::SetAvailable(profile.microphoneSource != "none");
    bool wav = profile.microphoneSource != "silence" && profile.microphoneSource != "none";
    // The empty path matters: it clears a file left by a profile applied earlier.
    platform::AudioInputDevice::SetSourceFile(wav ? std::filesystem::path(profile.microphoneSource)
                                                  : std::filesystem::path());
    return true;
}

}  // namespace app
