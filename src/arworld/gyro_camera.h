#pragma once
// On the parent of the objects placed without planes: every frame the parent moves to the tracked
// camera and turns with the device gyroscope, less the yaw the device had at start (taken 1 s in)
// and with the axis flips of the device orientation, so placed objects stay put in the room.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/math/quaternion.h"

namespace FaceTracker {
class TrackerBasic;
}
namespace engine {
class Camera;
}

class GyroCamera : public engine::Component {
public:
    static constexpr double kCalibrationDelay = 1;

    float _initialYAngle = 0;
    float _appliedGyroYAngle = 0;
    float _calibrationYAngle = 0;
    engine::Ref<engine::Transform> _rawGyroRotation;  // "GyroRaw", made on the first enable
    engine::Quaternion displacement = engine::Quaternion::identity;
    engine::Ref<engine::Transform> trackedCamera;
    engine::Ref<FaceTracker::TrackerBasic> trackerBasic;

    void SetCamera(engine::Camera* camera);
    // Defined here so that the tracker's type is needed only where one is set.
    template <class Tracker = FaceTracker::TrackerBasic>
    void SetTrackerBasic(Tracker* tracker) {
        trackerBasic = tracker;
        // TrackerBasic::IsMirrored, without its log line every frame.
        trackerMirrored_ = [seen = engine::Ref<Tracker>(tracker)] {
            return seen && seen->isCurrentCameraFrontFacing && seen->Data.isMirrored;
        };
    }

    void Start() override;
    void OnEnable() override;
    void Update() override;

    // The gyroscope's attitude in the world's axes: turned 180 degrees about its own z axis, then
    // by (90, 180, 0) in world space.
    static engine::Quaternion RawRotation(const engine::Quaternion& attitude);
    // The parent's rotation before the displacement: the raw rotation as it is when the picture is
    // mirrored, else with the yaw (portrait) or the pitch (landscape) taken from its inverse.
    engine::Quaternion FrameRotation(const engine::Quaternion& raw) const;

    std::string typeName() const override { return "GyroCamera"; }

private:
    engine::Routine StartRoutine_();
    void Calibration() { _calibrationYAngle = _appliedGyroYAngle - _initialYAngle; }
    // Steps 1 and 2 of a frame: the raw object takes the calibrated gyroscope rotation.
    engine::Quaternion UpdateRaw();
    std::function<bool()> trackerMirrored_;
};
