#pragma once
// The simulated device the application runs on: screen, platform, AR availability and the data
// folders, all rooted under one run folder.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/json_fields.h"
#include "platform/android/android_device.h"
#include "platform/download/background_download.h"

namespace app {

// A frame size a camera offers.
struct CameraFrameSize {
    int width = 0;
    int height = 0;
    ENGINE_FIELDS(CameraFrameSize, width, height)
};

// The screen's edges that cut-outs and rounded corners take, in pixels; none by default.
struct SafeAreaInsets {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    ENGINE_FIELDS(SafeAreaInsets, left, bottom, right, top)
};

struct DeviceProfile {
    int screenWidth = 1080;
    int screenHeight = 1920;
    float screenDpi = 420;
    // The interface keeps its controls inside the screen less these.
    SafeAreaInsets safeArea;
    std::string platform = "Android";
    std::string arAvailability = "supported";  // supported, unsupported, needs-install, checking
    int arCheckFrames = 2;
    // The room the AR framework sees: a world file; empty: the bundled assets/arworlds/room.json.
    std::string arWorld;
    // The gyroscope stand-in: "" (as the world file says), "none" or "camera".
    std::string gyroscope;
    std::string runFolder = "run";              // persistent, cache and gallery folders live here
    std::string streamingAssets;                // empty: the package's bundled assets
    // What the front and rear cameras see: "pattern" (a generated picture), or an image or video file.
    std::string cameraSource = "pattern";
    // Frames a started camera shows a 16 x 16 placeholder before its real frames.
    int cameraWarmUpFrames = 0;
    // The cameras' native frame size (what they deliver when no size is asked for); 0 x 0: 480 x 640
    // for the pattern, 640 x 480 for a file.
    int cameraWidth = 0;
    int cameraHeight = 0;
    // The frame sizes the cameras offer, in either orientation; empty: any size asked for.
    std::vector<CameraFrameSize> cameraFrameSizes;
    std::string cameraPermission = "granted";   // granted, denied, ask-and-grant, ask-and-deny
    // The face tracker's configuration; empty: scripted faces for the pattern, detection for files.
    std::string trackerConfig;
    // What the microphone hears: "silence", "none" (no microphone), or a WAV file.
    std::string microphoneSource = "silence";
    // The phone's Android side: launch intent, companion application, provider sign-ins.
    platform::android::AndroidSettings android;
    // Background downloads that fail, by a text in their URL.
    std::vector<platform::DownloadFault> downloadFaults;
    // The public storage folder whose "avatars/Avatars.zip" the first start merges into the
    // avatars folder (https, or http to a loopback host); empty: none.
    std::string avatarPackBase;
    ENGINE_FIELDS(DeviceProfile, screenWidth, screenHeight, screenDpi, safeArea, platform, arAvailability, arCheckFrames,
                  arWorld, gyroscope, runFolder, streamingAssets, cameraSource, cameraWarmUpFrames, cameraWidth, cameraHeight,
                  cameraFrameSizes, cameraPermission, trackerConfig, microphoneSource, android,
                  downloadFaults, avatarPackBase)

    std::filesystem::path persistentFolder() const { return std::filesystem::path(runFolder) / "persistent"; }
    std::filesystem::path cacheFolder() const { return std::filesystem::path(runFolder) / "cache"; }
    std::filesystem::path galleryFolder() const { return std::filesystem::path(runFolder) / "gallery"; }
    std::filesystem::path streamingFolder() const;
    std::filesystem::path arWorldFile() const;
};

// Reads a profile file over the defaults; false with error for an unreadable or invalid file.
bool LoadDeviceProfile(const std::filesystem::path& file, DeviceProfile& profile, std::string* error);

// Limits of the simulated device's numbers.
inline constexpr int kLeastScreenSide = 64;
inline constexpr int kMostScreenSide = 4096;
inline constexpr float kLeastScreenDpi = 50;
inline constexpr float kMostScreenDpi = 1000;
inline constexpr int kMostArCheckFrames = 600;
inline constexpr int kMostCameraWarmUpFrames = 600;
inline constexpr int kLeastCameraSide = 16;
inline constexpr int kMostCameraSide = 8192;
inline constexpr size_t kMostCameraFrameSizes = 64;

// Everything the profile names is usable: numbers in range, known words, a camera picture or
// video that opens and decodes, a microphone WAV that reads, a tracker configuration among the
// bundled ones. False with a one-line error naming the setting, the file and the reason.
bool CheckDeviceProfile(const DeviceProfile& profile, std::string* error);

// Applies the profile to the engine and the platform stand-ins; false with error when the data
// folders cannot be made, the AR availability is not one of the known words or the AR world file
// or gyroscope setting is refused.
bool ApplyDeviceProfile(const DeviceProfile& profile, std::string* error);

}  // namespace app
