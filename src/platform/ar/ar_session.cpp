/*
 * Keeps the session clock that the world is sampled with. Tick advances it and applies due
 * orientation keys, state() compares it with the world's tracking start, and Reset empties the
 * managers and rewinds it.
 */
#include "platform/ar/ar_session.h"

#include <cmath>

#include "engine/core/input.h"
#include "platform/ar/ar_anchor_manager.h"
#include "platform/ar/ar_plane_manager.h"
#include "platform/ar/ar_world.h"
#include "platform/ar/ar_world_ticker.h"

namespace platform::ar {

void ARSession::OnEnable() {
    ARWorldTicker::EnsureHook();
    ARWorldTicker::Enlist(ARWorldTicker::sessions(), this);
}

// The copy begins its own run at time 0.
std::unique_ptr<engine::Component> ARSession::Clone() const {
    auto copy = CloneAs<ARSession>();
    auto& s = static_cast<ARSession&>(*copy);
    s.timeNs_ = 0;
    s.started_ = false;
    s.orientationKeysDone_ = 0;
    s.resetCount = 0;
    return copy;
}

// Searches from the back, so the latest enlisted running session wins.
ARSession* ARSession::Active() {
    auto& list = ARWorldTicker::sessions();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it && (*it)->isActiveAndEnabled()) return it->get();
    return nullptr;
}

ARSessionState ARSession::state() const {
    if (!isRunning()) return ARAvailability::state();
    return started_ && sessionTime() >= ARWorldSource::Current().trackingStartsAfter ? ARSessionState::SessionTracking
                                                                            : ARSessionState::SessionInitializing;
}

TrackingMode ARSession::currentTrackingMode() const {
    return isRunning() ? requestedTrackingMode : TrackingMode::DontCare;
}

// The world itself is untouched, so its planes appear again as the clock passes their times.
void ARSession::Reset() {
    ++resetCount;
    for (auto& m : ARWorldTicker::planeManagers())
        if (m) m->RemoveAll();
    for (auto& m : ARWorldTicker::anchorManagers())
        if (m) m->DestroyAll();
    timeNs_ = 0;
    started_ = false;
    orientationKeysDone_ = 0;
}

void ARSession::Tick(double deltaTime) {
    // The first tick adds nothing, so time starts at exactly 0. A NaN delta fails the comparisons
    // and is skipped.
    if (started_ && deltaTime > 0 && deltaTime < 1e9) timeNs_ += std::llround(deltaTime * 1e9);
    started_ = true;
    const auto& keys = ARWorldSource::Current().orientation;
    // A long frame may pass several keys; they are applied in order and the last one stands.
    while (orientationKeysDone_ < keys.size() && keys[orientationKeysDone_].t <= sessionTime())
        engine::Input::SetDeviceOrientation(keys[orientationKeysDone_++].value);
}

}  // namespace platform::ar
