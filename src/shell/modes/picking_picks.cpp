// The start panel's picks: one permission request at a time, asked again every second until every
// permission is granted, then the gallery, the model picker or the device camera.

#include <optional>

#include "engine/core/log.h"
#include "platform/android/activity.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/device_capture.h"
#include "platform/permissions/runtime_permissions.h"
#include "shell/modes/picking_controller.h"

using engine::Log;
using platform::permissions::RuntimePermissions;

namespace {
// The rear camera when there is one, else the front camera.
std::optional<std::string> CaptureCamera() {
    const auto devices = platform::camera::CameraSystem::devices();
    for (const auto& device : devices)
        if (!device.isFrontFacing) return device.name;
    if (!devices.empty()) return devices.front().name;
    return std::nullopt;
}
}  // namespace

void PickingController::PickFromGallery() {
    StartPermissionRequest({platform::permissions::kReadExternalStorage},
                           [] { platform::android::Activity::Current().pickMedia(); });
}

void PickingController::PickFBX() {
    StartPermissionRequest({platform::permissions::kReadExternalStorage},
                           [] { platform::android::Activity::Current().pickFBX(); });
}

void PickingController::PickPhotoFromCamera() {
    StartPermissionRequest({platform::permissions::kCamera, platform::permissions::kReadExternalStorage},
                           [this] { CaptureWithCamera(false); });
}

void PickingController::PickVideoFromCamera() {
    StartPermissionRequest({platform::permissions::kCamera, platform::permissions::kReadExternalStorage},
                           [this] { CaptureWithCamera(true); });
}

void PickingController::StartPermissionRequest(std::vector<std::string> permissions, std::function<void()> action) {
    StopRoutine(permissionRequest_);
    permissionRequest_ = StartRoutine(RequestPermissions(std::move(permissions), std::move(action)));
}

// No limit on passes: a refused permission is asked for again until it is granted or another pick
// stops the request. Each pass looks at the first missing permission only.
engine::Routine PickingController::RequestPermissions(std::vector<std::string> permissions,
                                                      std::function<void()> action) {
    bool allGranted = false;
    while (!allGranted) {
        allGranted = true;
        for (const auto& name : permissions) {
            if (RuntimePermissions::HasUserAuthorizedPermission(name)) continue;
            Log::Info("permission not granted - " + name);
            RuntimePermissions::RequestUserPermission(name, nullptr);
            allGranted = false;
            co_await engine::WaitForSeconds{kPermissionRetrySeconds};
            break;
        }
        co_await engine::NextFrame{};
    }
    action();
}

void PickingController::CaptureWithCamera(bool video) {
    const auto camera = CaptureCamera();
    if (!camera) {
        Log::Info("Camera unavailable!");
        return;
    }
    engine::Ref<PickingController> self(this);
    auto onDone = [self](const platform::camera::CaptureAnswer& answer) {
        if (self) self->CameraAnswerHandler(answer);
    };
    if (video)
        platform::camera::DeviceCapture::RecordVideo(*camera, std::move(onDone));
    else
        platform::camera::DeviceCapture::TakePicture(*camera, std::move(onDone));
}
