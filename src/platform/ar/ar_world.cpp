/*
 * Answers what the simulated room looks like at a given session time. Each query is computed
 * afresh from the stored keys and takes any time in any order, with no playback state. The
 * functions depend on keys and updates being in time order. ARWorldSource holds the one current
 * world.
 */
#include "platform/ar/ar_world.h"

#include <algorithm>

namespace platform::ar {

std::string_view ToString(TrackingState state) {
    switch (state) {
        case TrackingState::None: return "None";
        case TrackingState::Limited: return "Limited";
        case TrackingState::Tracking: return "Tracking";
    }
    return "None";
}

std::string_view ToString(PlaneAlignment alignment) {
    switch (alignment) {
        case PlaneAlignment::None: return "None";
        case PlaneAlignment::HorizontalUp: return "HorizontalUp";
        case PlaneAlignment::HorizontalDown: return "HorizontalDown";
        case PlaneAlignment::Vertical: return "Vertical";
        case PlaneAlignment::NotAxisAligned: return "NotAxisAligned";
    }
    return "None";
}

namespace {
// The index of the last key at or before t (0 before the first); keys is not empty.
template <class Key>
size_t KeyAt(const std::vector<Key>& keys, double t) {
    // Finds the first key after t and steps back one. With keys at 0, 1, 1, 3 and t = 1 it gives
    // index 2, the later of the equal keys.
    auto after = std::upper_bound(keys.begin(), keys.end(), t, [](double v, const Key& k) { return v < k.t; });
    return after == keys.begin() ? 0 : static_cast<size_t>(after - keys.begin()) - 1;
}
}  // namespace

Pose PoseTrack::Sample(double t) const {
    if (keys.empty()) return {};
    const size_t i = KeyAt(keys, t);
    const PoseKey& a = keys[i];
    const PoseKey& b = i + 1 < keys.size() ? keys[i + 1] : a;
    double span = b.t - a.t;
    // Keys at 1 and 3 with t = 1.5 give 0.25. The zero-span case covers the last key, which is
    // paired with itself, and avoids dividing by zero.
    float f = span > 0 ? static_cast<float>(std::clamp((t - a.t) / span, 0.0, 1.0)) : 0.f;
    return {engine::Vector3::Lerp(a.position, b.position, f),
            engine::Quaternion::Slerp(engine::Quaternion::Euler(a.euler), engine::Quaternion::Euler(b.euler), f)};
}

// The earlier end wins: subsumed at 4 with a delay of 0.5 gives 4.5, but a removeAt of 4.2 gives
// 4.2.
std::optional<double> PlaneEntry::RemovedAt() const {
    std::optional<double> at = removeAt;
    if (subsumedBy) {
        double end = subsumedBy->at + subsumedBy->removeDelay;
        at = at ? std::min(*at, end) : end;
    }
    return at;
}

PlaneAtTime PlaneStateAt(const PlaneEntry& plane, double t) {
    PlaneAtTime s;
    auto removed = plane.RemovedAt();
    // Present from appearAt up to, but not including, the removal time.
    s.present = t >= plane.appearAt && !(removed && t >= *removed);
    s.pose = plane.pose;
    s.boundary = plane.boundary;
    for (const auto& u : plane.updates) {
        // Updates dated before appearAt are applied too, so a plane can first appear with them in
        // place.
        if (u.t > t) break;
        if (u.boundary) {
            s.boundary = *u.boundary;
            ++s.boundaryChanges;
        }
        if (u.pose) s.pose = *u.pose;
        ++s.changes;
    }
    if (plane.subsumedBy && t >= plane.subsumedBy->at) {
        s.subsumed = true;
        // Counted as a change so that ARPlaneManager::Sync reports the plane as updated when it is
        // taken in.
        ++s.changes;
    }
    return s;
}

const PlaneEntry* ARWorld::FindPlane(std::string_view id) const {
    for (const auto& p : planes)
        if (p.id == id) return &p;
    return nullptr;
}

// Light steps from key to key without blending, and there is no estimate before the first key.
const LightKey* ARWorld::LightAt(double t) const {
    if (light.empty() || t < light.front().t) return nullptr;
    return &light[KeyAt(light, t)];
}

engine::Quaternion AttitudeOfDeviceRotation(const engine::Quaternion& rotation) {
    using engine::Quaternion;
    return Quaternion::Inverse(Quaternion::Euler(90, 180, 0)) * rotation *
           Quaternion::Inverse(Quaternion::AngleAxis(180, engine::Vector3::forward));
}

std::optional<engine::Quaternion> ARWorld::GyroAt(double t) const {
    switch (gyro.kind) {
        case GyroSpec::Kind::None: return std::nullopt;
        case GyroSpec::Kind::Camera: return AttitudeOfDeviceRotation(camera.Sample(t).rotation);
        case GyroSpec::Kind::Keys: {
            if (gyro.keys.empty()) return engine::Quaternion::identity;
            const size_t i = KeyAt(gyro.keys, t);
            const auto& a = gyro.keys[i];
            const auto& b = i + 1 < gyro.keys.size() ? gyro.keys[i + 1] : a;
            double span = b.t - a.t;
            float f = span > 0 ? static_cast<float>(std::clamp((t - a.t) / span, 0.0, 1.0)) : 0.f;
            return engine::Quaternion::Slerp(a.attitude, b.attitude, f);
        }
    }
    return std::nullopt;
}

namespace {
ARWorld& CurrentWorld() {
    static ARWorld world;
    return world;
}
}  // namespace

const ARWorld& ARWorldSource::Current() { return CurrentWorld(); }
// Replaces the world in place: pointers into the old one, such as those from FindPlane, no longer
// hold.
void ARWorldSource::Set(ARWorld world) { CurrentWorld() = std::move(world); }

}  // namespace platform::ar
