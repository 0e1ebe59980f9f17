/*
 * Listens to the probe manager from Start until OnDestroy and, at each change event, overwrites
 * two settings on the probes it reports.
 */
#include "arworld/reflection_fix.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gfx/reflection_probe.h"

void reflectionFix::Start() {
    if (ARepm) ARepm->environmentProbesChanged.Add(this, &reflectionFix::OnProbesChanged);
}

void reflectionFix::OnDestroy() {
    if (ARepm) ARepm->environmentProbesChanged.Remove(this, &reflectionFix::OnProbesChanged);
}

void reflectionFix::OnProbesChanged(const platform::ar::AREnvironmentProbesChangedEvent& change) {
    // Removed probes are not visited. Updated ones are written again, which also covers a
    // ReflectionProbe that was not yet there when its probe was added.
    for (const auto* list : {&change.added, &change.updated})
        for (auto* probe : *list)
            if (auto* reflection = probe->GetComponent<engine::ReflectionProbe>()) {
                reflection->intensity = kIntensity;
                reflection->hdr = false;
            }
}

void reflectionFix::Remap(const engine::CloneMap& map) { map.Remap(ARepm); }
