/*
 * Turns the device attitude into the rotation of the object this component sits on. Each Update
 * goes through UpdateRaw, which takes off the calibration yaw, then FrameRotation, which applies
 * the orientation flips, and last the displacement. The displacement is identity until a later
 * enable, and the calibration yaw is 0 until the start routine's delay has passed.
 */
#include "arworld/gyro_camera.h"

#include "ui/layout/orientation_notifier.h"
#include "engine/core/input.h"
#include "engine/gfx/camera.h"

using engine::Quaternion;

void GyroCamera::SetCamera(engine::Camera* camera) {
    trackedCamera = camera ? &camera->transform() : nullptr;
}

void GyroCamera::Start() { StartRoutine(StartRoutine_()); }

engine::Routine GyroCamera::StartRoutine_() {
    engine::Input::SetGyroEnabled(true);
    _initialYAngle = transform().eulerAngles().y;
    co_await engine::WaitForSeconds{kCalibrationDelay};
    Calibration();
}

// The first enable makes the raw object and leaves the displacement at identity. Later ones solve
// now * displacement = current rotation, so a pause does not make the placed objects jump.
void GyroCamera::OnEnable() {
    if (!_rawGyroRotation) {
        auto& raw = engine::GameObject::Create("GyroRaw");
        raw.transform().SetPositionAndRotation(transform().position(), transform().rotation());
        _rawGyroRotation = &raw.transform();
        return;
    }
    // The rotation this frame's rule gives now, so the next frame keeps the parent where it is.
    const Quaternion now = FrameRotation(UpdateRaw());
    displacement = Quaternion::Inverse(now) * transform().rotation();
}

Quaternion GyroCamera::RawRotation(const Quaternion& attitude) {
    return Quaternion::Euler(90, 180, 0) * (attitude * Quaternion::AngleAxis(180, engine::Vector3::forward));
}

Quaternion GyroCamera::UpdateRaw() {
    if (!_rawGyroRotation) return Quaternion::identity;
    const Quaternion raw = RawRotation(engine::Input::gyro().attitude);
    // The yaw is noted before calibration, so Calibration measures the device and not its own
    // correction: noted 130 with an initial 20 gives 110, and a raw yaw of 130 then comes out as
    // 20.
    _appliedGyroYAngle = raw.eulerAngles().y;
    const Quaternion calibrated = Quaternion::AngleAxis(-_calibrationYAngle, engine::Vector3::up) * raw;
    _rawGyroRotation->SetRotation(calibrated);
    return calibrated;
}

Quaternion GyroCamera::FrameRotation(const Quaternion& raw) const {
    if (trackerMirrored_ && trackerMirrored_()) return raw;
    const engine::Vector3 e = raw.eulerAngles();
    const engine::Vector3 inverse = Quaternion::Inverse(raw).eulerAngles();
    using O = FaceTracker::VisageDeviceOrientation;
    const OrientationNotifier* notifier = OrientationNotifier::Instance();
    const O orientation = notifier ? notifier->CurrOrientation : O::Portrait;
    if (orientation == O::Portrait || orientation == O::PortraitUpsideDown) return Quaternion::Euler(e.x, inverse.y, e.z);
    return Quaternion::Euler(inverse.x, e.y, e.z);
}

void GyroCamera::Update() {
    const Quaternion raw = UpdateRaw();
    if (trackedCamera) transform().SetPosition(trackedCamera->position());
    transform().SetRotation(FrameRotation(raw) * displacement);
}
