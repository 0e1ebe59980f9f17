#pragma once
// The AR session component. While it is enabled (on an active object) the world of
// ARWorldSource advances on the engine's frame time, in the input phase before Start and Update:
// session time starts at 0 on the first tick and a key fires on the first tick at which session
// time reaches it. Disabling pauses the world; Reset removes every plane and anchor and starts
// session time again. The managers of the framework (plane, anchor, camera, pose driver) are
// stepped by the same tick, in that order.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/ar/ar_availability.h"
#include "platform/ar/ar_types.h"

namespace platform::ar {

class ARSession : public engine::Component {
public:
    TrackingMode requestedTrackingMode = TrackingMode::PositionAndRotation;

    // Recorded for callers.
    int resetCount = 0;

    // Removes every plane (reported removed, then destroyed), destroys every anchor and starts
    // session time again.
    void Reset();

    // Kept in whole nanoseconds, so that frame times add up without drifting past a key.
    double sessionTime() const { return static_cast<double>(timeNs_) / 1e9; }
    // SessionInitializing until the world's trackingStartsAfter, then SessionTracking; the
    // availability state while the session does not run.
    ARSessionState state() const;
    bool isRunning() const { return isActiveAndEnabled(); }
    // What the session tracks now: the requested mode while it runs, else DontCare.
    TrackingMode currentTrackingMode() const;

    // The session that ticks: the last one enabled that still runs, or null.
    static ARSession* Active();

    void OnEnable() override;
    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "ARSession"; }

private:
    friend class ARWorldTicker;
    void Tick(double deltaTime);
    int64_t timeNs_ = 0;
    bool started_ = false;
    size_t orientationKeysDone_ = 0;
};

}  // namespace platform::ar
