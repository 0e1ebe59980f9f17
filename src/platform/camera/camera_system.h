#pragma once
// The camera devices of the simulated phone, set from the device profile: which cameras exist,
// which way they face, what each one sees, and how the user answers the camera permission.
// Main thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::camera {

enum class SourceKind {
    Pattern,  // a generated moving picture (see camera_pattern.h)
    Image,    // a PNG or JPEG file, the same picture every frame
    Video,    // a video file, played in a loop
};

enum class PatternKind { Gradient, Checker };

struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize&) const = default;
};

// What a camera sees, and the frames it makes of it.
struct CameraSource {
    SourceKind kind = SourceKind::Pattern;
    std::filesystem::path path;  // Image and Video
    PatternKind pattern = PatternKind::Gradient;
    // The device's native frame size: what it delivers when no size is requested.
    int width = 640;
    int height = 480;
    // Frames per second the camera can deliver from a pattern or an image; a video runs at its own.
    double frameRate = 30;
    // The frame sizes the device offers, in either orientation; empty: it delivers any requested size.
    std::vector<FrameSize> frameSizes;
    // Frames a started camera delivers as a 16 x 16 black placeholder before its real frames, as
    // real webcams do while they warm up.
    int warmUpFrames = 0;
};

struct DeviceConfig {
    std::string name;
    bool isFrontFacing = false;
    CameraSource source;
};

// The size a device delivers for a request: the native size without one (a width or height of 0),
// else the requested size when the device offers any, else the offered size nearest to it (least
// sum of width and height differences; the first of equals), turned to the request's orientation
// as a phone's camera delivers its sizes to a portrait or a landscape screen.
FrameSize ChooseFrameSize(const DeviceConfig& device, int requestedWidth, int requestedHeight);

// An entry of the device list, as the application sees it.
struct CameraDevice {
    std::string name;
    bool isFrontFacing = false;
};

enum class PermissionPolicy {
    Granted,      // authorised from the start
    Denied,       // refused; a request is answered "no" without asking
    AskAndGrant,  // not yet authorised; the user says yes when asked
    AskAndDeny,   // not yet authorised; the user says no whenever asked
};

class CameraSystem {
public:
    // Replaces the device list. Names should be unique; a lookup takes the first match. Cameras
    // already playing keep the source they started with.
    static void Configure(std::vector<DeviceConfig> devices);
    static void SetPermissionPolicy(PermissionPolicy policy);
    static PermissionPolicy permissionPolicy();

    static std::vector<CameraDevice> devices();
    // The device of that name; an empty name gives the first device.
    static std::optional<DeviceConfig> FindDevice(std::string_view name);

    // No devices, permission granted, every playing camera stopped, unanswered permission requests
    // dropped.
    static void Reset();
};

// The runtime permission check and request for the camera.
class Permission {
public:
    static constexpr std::string_view kCamera = "android.permission.CAMERA";
    // The simulated microphone needs no grant.
    static constexpr std::string_view kMicrophone = "android.permission.RECORD_AUDIO";

    // Only the camera permission is known here; any other name reads as not authorised.
    static bool HasUserAuthorizedPermission(std::string_view permission);
    // Asks the user. The answer (true when authorised) arrives on the main thread at the start of
    // a later frame, never inside this call, also when the permission is already authorised.
    static void RequestUserPermission(std::string_view permission,
                                      std::function<void(bool granted)> onAnswer);
};

}  // namespace platform::camera
