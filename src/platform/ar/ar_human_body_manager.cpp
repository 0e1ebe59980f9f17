#include "platform/ar/ar_human_body_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace platform::ar {

void ARHumanBodyManager::ReportBodies(std::vector<ARHumanBody> bodies) {
    if (!enabled() || !gameObject().activeInHierarchy()) return;
    auto seen = [](const std::vector<ARHumanBody>& list, uint64_t id) {
        return std::any_of(list.begin(), list.end(), [id](const ARHumanBody& b) { return b.trackableId == id; });
    };
    removed_.clear();
    for (auto& old : bodies_)
        if (!seen(bodies, old.trackableId)) removed_.push_back(std::move(old));
    const std::vector<ARHumanBody> before = std::move(bodies_);
    bodies_ = std::move(bodies);
    ARHumanBodiesChangedEventArgs change;
    for (const auto& body : bodies_) (seen(before, body.trackableId) ? change.updated : change.added).push_back(&body);
    for (const auto& body : removed_) change.removed.push_back(&body);
    if (change.added.empty() && change.updated.empty() && change.removed.empty()) return;
    humanBodiesChanged.Raise(change);
}

}  // namespace platform::ar
