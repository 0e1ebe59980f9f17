/*
 * Works out which tracked bodies a session time shows and turns each new list into a change event.
 * On a tick, Sync samples the current world through BodiesAt and hands the result to ReportBodies,
 * which callers can also use directly. ReportBodies compares the new list with the stored one by
 * trackable id, swaps them and raises the event. The event's pointers lead into bodies_ and
 * removed_, so they hold only until the next report that is accepted.
 */
#include "platform/ar/ar_human_body_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "platform/ar/ar_world_ticker.h"

namespace platform::ar {

std::vector<ARHumanBody> BodiesAt(const ARWorld& world, double t) {
    std::vector<ARHumanBody> seen;
    for (const BodyEntry& entry : world.bodies) {
        // Seen from the first key's time inclusive to removeAt exclusive: with a first key at 1
        // and removeAt 4, t = 1 shows the body and t = 4 does not.
        if (entry.keys.empty() || t < entry.keys.front().t || (entry.removeAt && t >= *entry.removeAt)) continue;
        // Finds the first key later than t. Since t has reached the first key, this is never
        // begin(), so the step back below is valid.
        auto after = std::upper_bound(entry.keys.begin(), entry.keys.end(), t,
                                      [](double v, const BodyKey& k) { return v < k.t; });
        const BodyKey& a = *(after - 1);
        const BodyKey& b = after == entry.keys.end() ? a : *after;
        const double span = b.t - a.t;
        // Keys at 1 and 3 with t = 1.5 give f = 0.25. Past the last key b is a, the span is 0 and
        // the pose holds.
        const float f = span > 0 ? static_cast<float>(std::clamp((t - a.t) / span, 0.0, 1.0)) : 0.f;
        ARHumanBody body;
        body.trackableId = entry.id;
        body.pose = {engine::Vector3::Lerp(a.position, b.position, f),
                     engine::Quaternion::Slerp(engine::Quaternion::Euler(a.euler), engine::Quaternion::Euler(b.euler), f)};
        for (const auto& [name, rotation] : a.joints) {
            auto later = b.joints.find(name);
            body.joints[name] = later == b.joints.end() ? rotation : engine::Quaternion::Slerp(rotation, later->second, f);
        }
        seen.push_back(std::move(body));
    }
    return seen;
}

void ARHumanBodyManager::OnEnable() {
    ARWorldTicker::EnsureHook();
    ARWorldTicker::Enlist(ARWorldTicker::bodyManagers(), this);
}

void ARHumanBodyManager::Sync(double sessionTime) {
    const ARWorld& world = ARWorldSource::Current();
    // An empty report still goes through once the world's bodies have left, or their removal would
    // go unreported.
    if (!world.bodies.empty()) ReportBodies(BodiesAt(world, sessionTime));
}

void ARHumanBodyManager::ReportBodies(std::vector<ARHumanBody> bodies) {
    // Leaves bodies_ as it was, so the next accepted report is compared with the list from before
    // the pause.
    if (!enabled() || !gameObject().activeInHierarchy()) return;
    auto seen = [](const std::vector<ARHumanBody>& list, uint64_t id) {
        return std::any_of(list.begin(), list.end(), [id](const ARHumanBody& b) { return b.trackableId == id; });
    };
    removed_.clear();
    for (auto& old : bodies_)
        if (!seen(bodies, old.trackableId)) removed_.push_back(std::move(old));
    // Entries moved into removed_ keep their ids here, which match no new body.
    const std::vector<ARHumanBody> before = std::move(bodies_);
    bodies_ = std::move(bodies);
    ARHumanBodiesChangedEventArgs change;
    // Runs after bodies_ is replaced, as it stores addresses of its elements. From ids {1, 2} to
    // {2, 3}: 3 is added, 2 updated, 1 removed.
    for (const auto& body : bodies_) (seen(before, body.trackableId) ? change.updated : change.added).push_back(&body);
    for (const auto& body : removed_) change.removed.push_back(&body);
    if (change.added.empty() && change.updated.empty() && change.removed.empty()) return;
    humanBodiesChanged.Raise(change);
}

}  // namespace platform::ar
