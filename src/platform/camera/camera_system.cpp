/*
 * Keeps the simulated phone's cameras and permission state in one function-local static that the
 * static methods share. Configure fills the device list, and FindDevice and ChooseFrameSize answer
 * from the configured entries. Permission checks read the policy directly, while requests are
 * answered through the main thread queue, so state may change between asking and answering; the
 * generation number and a policy comparison deal with that.
 */
#include "platform/camera/camera_system.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "platform/camera/camera_texture.h"

namespace platform::camera {
namespace {

struct State {
    std::vector<DeviceConfig> devices;
    PermissionPolicy policy = PermissionPolicy::Granted;
    bool userGranted = false;  // AskAndGrant: the user has said yes
    uint64_t generation = 0;   // bumped by Reset; older permission answers are dropped
};

State& S() {
    static State state;
    return state;
}

}  // namespace

FrameSize ChooseFrameSize(const DeviceConfig& device, int requestedWidth, int requestedHeight) {
    if (requestedWidth <= 0 || requestedHeight <= 0) return {device.source.width, device.source.height};
    if (device.source.frameSizes.empty()) return {requestedWidth, requestedHeight};
    // Each offered size turned to the request's orientation; a square request takes them as listed.
    auto turned = [&](FrameSize size) {
        // A 720 x 1280 request turns an offered 1280 x 720 into 720 x 1280, distance 0, while 640
        // x 480 becomes 480 x 640, distance 240 + 640 = 880.
        const bool swap = (requestedWidth < requestedHeight && size.width > size.height) ||
                          (requestedWidth > requestedHeight && size.width < size.height);
        return swap ? FrameSize{size.height, size.width} : size;
    };
    FrameSize best;
    long long bestDistance = -1;
    for (const FrameSize& offered : device.source.frameSizes) {
        const FrameSize size = turned(offered);
        // Widened before subtracting so that extreme sizes cannot overflow int.
        long long distance = std::llabs(static_cast<long long>(size.width) - requestedWidth) +
                             std::llabs(static_cast<long long>(size.height) - requestedHeight);
        // A negative best distance means nothing is chosen yet. The strict comparison keeps the
        // first of equals: for 800 x 600, both 640 x 480 and 960 x 720 are 280 away, and the one
        // listed first wins.
        if (bestDistance < 0 || distance < bestDistance) best = size, bestDistance = distance;
    }
    return best;
}

void CameraSystem::Configure(std::vector<DeviceConfig> devices) { S().devices = std::move(devices); }

void CameraSystem::SetPermissionPolicy(PermissionPolicy policy) {
    S().policy = policy;
    // Setting a policy, even the same one again, forgets an earlier yes, so AskAndGrant starts out
    // unauthorised.
    S().userGranted = false;
}

PermissionPolicy CameraSystem::permissionPolicy() { return S().policy; }

std::vector<CameraDevice> CameraSystem::devices() {
    std::vector<CameraDevice> list;
    for (const DeviceConfig& d : S().devices) list.push_back({d.name, d.isFrontFacing});
    return list;
}

std::optional<DeviceConfig> CameraSystem::FindDevice(std::string_view name) {
    const auto& devices = S().devices;
    if (name.empty()) {
        if (devices.empty()) return std::nullopt;
        // The result is a copy, so it stays valid after Configure or Reset replaces the list.
        return devices.front();
    }
    for (const DeviceConfig& d : devices) {
        if (d.name == name) return d;
    }
    return std::nullopt;
}

void CameraSystem::Reset() {
    detail::StopAllCameras();
    State& s = S();
    s.devices.clear();
    s.policy = PermissionPolicy::Granted;
    s.userGranted = false;
    s.generation++;
}

bool Permission::HasUserAuthorizedPermission(std::string_view permission) {
    if (permission == kMicrophone) return true;
    if (permission != kCamera) return false;
    switch (S().policy) {
        case PermissionPolicy::Granted:
            return true;
        case PermissionPolicy::AskAndGrant:
            // False until a posted answer has run; requesting alone does not authorise.
            return S().userGranted;
        case PermissionPolicy::Denied:
        case PermissionPolicy::AskAndDeny:
            return false;
    }
    return false;
}

void Permission::RequestUserPermission(std::string_view permission,
                                       std::function<void(bool granted)> onAnswer) {
    bool known = permission == kCamera;
    if (!known) {
        engine::Log::Warning("Permission request for \"" + std::string(permission) +
                             "\": only the camera permission is known here; answered as refused");
    }
    // The answer is fixed from the policy at the time of the request; a later policy change does
    // not alter what the callback receives.
    PermissionPolicy policy = S().policy;
    bool granted = known && (policy == PermissionPolicy::Granted || policy == PermissionPolicy::AskAndGrant);
    uint64_t generation = S().generation;
    engine::MainThreadQueue::Post([generation, granted, known, policy, onAnswer = std::move(onAnswer)] {
        State& s = S();
        // A Reset since the request discards both the grant and the callback.
        if (s.generation != generation) return;
        // Recorded before the callback runs, so a permission check inside it already sees the
        // grant. If the policy has changed since the request, the yes is not stored.
        if (known && policy == PermissionPolicy::AskAndGrant && s.policy == policy) s.userGranted = true;
        if (onAnswer) onAnswer(granted);
    });
}

}  // namespace platform::camera
