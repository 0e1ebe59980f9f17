/*
 * Compares the world's probe list with the probes now in the scene and makes the scene match the
 * session time. Sync collects every difference of one pass into a single event, raises it, and
 * only then destroys what left, so handlers can still use removed probes. It matches probes by id,
 * and OnEnable enlists the manager with the world ticker.
 */
#include "platform/ar/ar_environment_probe_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/reflection_probe.h"
#include "platform/ar/ar_world.h"
#include "platform/ar/ar_world_ticker.h"

namespace platform::ar {

std::vector<AREnvironmentProbe*> AREnvironmentProbeManager::trackables() const {
    std::vector<AREnvironmentProbe*> out;
    for (const auto& p : trackables_)
        if (p) out.push_back(p.get());
    return out;
}

void AREnvironmentProbeManager::OnEnable() {
    ARWorldTicker::EnsureHook();
    ARWorldTicker::Enlist(ARWorldTicker::probeManagers(), this);
}

void AREnvironmentProbeManager::Sync(double t) {
    // Probes destroyed elsewhere must go first, since the search below dereferences every entry.
    // One whose key is still in force is then created again and reported as added.
    std::erase_if(trackables_, [](const engine::Ref<AREnvironmentProbe>& p) { return !p; });
    AREnvironmentProbesChangedEvent change;
    for (const ProbeSpec& keyed : ARWorldSource::Current().probes) {
        auto it = std::find_if(trackables_.begin(), trackables_.end(),
                               [&](const engine::Ref<AREnvironmentProbe>& p) { return p->trackableId() == keyed.id; });
        AREnvironmentProbe* probe = it == trackables_.end() ? nullptr : it->get();
        // The start counts and the end does not: with at 2 and removedAt 5, the probe is there at
        // 2 and gone at 5. Without removedAt it stays.
        const bool present = t >= keyed.at && !(keyed.removedAt && t >= *keyed.removedAt);
        if (present && !probe) {
            engine::Transform* parent = transform().Find("Trackables");
            if (!parent) parent = &engine::GameObject::Create("Trackables", &transform()).transform();
            auto& go = engine::GameObject::Create("AREnvironmentProbe " + keyed.id, parent);
            go.AddComponent<engine::ReflectionProbe>();
            probe = &go.AddComponent<AREnvironmentProbe>();
            probe->trackableId_ = keyed.id;
            trackables_.push_back(probe);
            change.added.push_back(probe);
        }
        if (present && probe && !probe->updated_ && keyed.updatedAt && t >= *keyed.updatedAt) {
            // The flag limits the update to one report per probe. If the probe was added in this
            // same pass it is reported only as added: with at 2, updatedAt 3 and a first Sync at
            // 3.5, no update follows.
            probe->updated_ = true;
            if (std::find(change.added.begin(), change.added.end(), probe) == change.added.end())
                change.updated.push_back(probe);
        }
        if (!present && probe) change.removed.push_back(probe);
    }
    if (change.added.empty() && change.updated.empty() && change.removed.empty()) return;
    environmentProbesChanged.Raise(change);
    for (AREnvironmentProbe* gone : change.removed) {
        // Unlisted before it is destroyed, so trackables() stops returning it right after the
        // event.
        std::erase_if(trackables_, [gone](const engine::Ref<AREnvironmentProbe>& p) { return p.get() == gone; });
        engine::Object::Destroy(&gone->gameObject());
    }
}

}  // namespace platform::ar
