#pragma once
// The room the simulated AR framework sees: camera tracks, planes with their changes over session
// time, light estimates, the gyroscope and environment probes. A value, read from a world file
// (ar_world_file.h) or built by tests; nothing in it is random or tied to real time.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "platform/ar/ar_types.h"

namespace platform::ar {

struct PoseKey {
    double t = 0;
    engine::Vector3 position;
    engine::Vector3 euler;  // degrees
};

// Keys in time order; positions are interpolated linearly and rotations slerped, clamped to the
// first and last key.
struct PoseTrack {
    std::vector<PoseKey> keys;
    Pose Sample(double t) const;
};

struct PlaneUpdate {
    double t = 0;
    std::optional<std::vector<engine::Vector2>> boundary;
    std::optional<Pose> pose;
};

struct PlaneSubsumption {
    std::string id;  // the plane that takes this one in
    double at = 0;
    double removeDelay = 0.5;
};

struct PlaneEntry {
    std::string id;
    PlaneAlignment alignment = PlaneAlignment::HorizontalUp;
    double appearAt = 0;
    Pose pose;  // plane space (x, y) is local (x, z); the normal is local up
    std::vector<engine::Vector2> boundary;  // convex, in plane space
    std::vector<PlaneUpdate> updates;       // in time order
    std::optional<PlaneSubsumption> subsumedBy;
    std::optional<double> removeAt;
    TrackingState trackingState = TrackingState::Tracking;

    // When the plane leaves the session (removeAt or the end of its subsumption), if ever.
    std::optional<double> RemovedAt() const;
};

// A camera frame's light estimate; each member may be absent.
struct ARLightEstimationData {
    std::optional<float> averageBrightness;
    std::optional<float> averageColorTemperature;
    std::optional<engine::Color> colorCorrection;
    std::optional<engine::Vector3> mainLightDirection;
    std::optional<engine::Color> mainLightColor;
};

// One step of the light estimate; members left empty are absent from the frames it covers.
struct LightKey : ARLightEstimationData {
    double t = 0;
};

struct AttitudeKey {
    double t = 0;
    engine::Quaternion attitude = engine::Quaternion::identity;
};

// The gyroscope stand-in: none, following the world-facing camera's rotation, or its own keys.
// Following the camera, the attitude is what a phone's gyroscope reads for that device rotation R:
// Inverse(Euler(90, 180, 0)) x R x Inverse(AngleAxis(180, forward)), which the application's
// conversion (turn 180 about the own z axis, then Euler(90, 180, 0) in world space) turns back into R.
struct GyroSpec {
    enum class Kind { None, Camera, Keys };
    Kind kind = Kind::None;
    std::vector<AttitudeKey> keys;
};

engine::Quaternion AttitudeOfDeviceRotation(const engine::Quaternion& rotation);

struct ProbeSpec {
    std::string id;
    double at = 0;
    std::optional<double> updatedAt;
    std::optional<double> removedAt;
};

struct OrientationKey {
    double t = 0;
    engine::DeviceOrientation value = engine::DeviceOrientation::Portrait;
};

// One time of a tracked body: its root pose in session space and local joint rotations by name.
struct BodyKey {
    double t = 0;
    engine::Vector3 position;
    engine::Vector3 euler;  // degrees
    std::map<std::string, engine::Quaternion> joints;
};

// A body the session sees from its first key until removeAt (for good without one). Between two
// keys the root is interpolated as a camera track is and each joint both name is slerped; a joint
// only the earlier key names keeps its rotation, one only the later key names is not seen yet.
struct BodyEntry {
    uint64_t id = 0;
    std::vector<BodyKey> keys;  // in time order, at least one
    std::optional<double> removeAt;
};

struct ARWorld {
    int version = 1;
    double trackingStartsAfter = 0.1;
    PoseTrack camera{{PoseKey{}}};       // world-facing, under "XR Origin"
    PoseTrack frontCamera{{PoseKey{}}};  // user-facing
    std::vector<PlaneEntry> planes;       // in detection order
    std::vector<LightKey> light;         // in time order
    GyroSpec gyro;
    std::vector<ProbeSpec> probes;
    std::vector<OrientationKey> orientation;  // in time order
    std::vector<BodyEntry> bodies;            // none by default

    const PlaneEntry* FindPlane(std::string_view id) const;
    // The light key in force at t (the last at or before it), or null.
    const LightKey* LightAt(double t) const;
    // The gyroscope's attitude at t, or none without a gyroscope.
    std::optional<engine::Quaternion> GyroAt(double t) const;
};

// The state of one plane at a session time.
struct PlaneAtTime {
    bool present = false;
    Pose pose;
    std::vector<engine::Vector2> boundary;
    bool subsumed = false;
    int boundaryChanges = 0;  // updates with a boundary applied so far
    int changes = 0;          // updates (and the subsumption) applied so far
};
PlaneAtTime PlaneStateAt(const PlaneEntry& plane, double t);

// The world the device profile named, for this run (the bundled room until set).
class ARWorldSource {
public:
    static const ARWorld& Current();
    static void Set(ARWorld world);
};

}  // namespace platform::ar
