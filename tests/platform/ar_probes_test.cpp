// The simulated AR framework's environment probes: added, updated and removed at their keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/gfx/reflection_probe.h"
#include "platform/ar/ar_environment_probe_manager.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/ar_world.h"
#include "../support/engine_fixture.h"

using namespace platform::ar;
using engine::GameObject;

namespace {
class ARProbesTest : public testing_support::EngineTest {};

// Writes a space after each id, so one added probe "a" logs as "+a ~-" and an empty list leaves
// nothing between the signs.
std::string Ids(const std::vector<AREnvironmentProbe*>& probes) {
    std::string out;
    for (auto* p : probes) out += p->trackableId() + " ";
    return out;
}
}  // namespace

TEST_F(ARProbesTest, ProbesFollowTheirKeysWithAReflectionProbeEach) {
    ARWorld world;
    world.trackingStartsAfter = 0;
    world.probes = {{"a", 0.2, 0.5, 0.8}, {"b", 0.3, std::nullopt, std::nullopt}, {"c", 0.35, 0.35, std::nullopt}};
    ARWorldSource::Set(world);
    GameObject::Create("ARSession").AddComponent<ARSession>();
    auto& manager = GameObject::Create("XR Origin").AddComponent<AREnvironmentProbeManager>();
    std::vector<std::string> log;
    manager.environmentProbesChanged.Add([&](const AREnvironmentProbesChangedEvent& e) {
        log.push_back("+" + Ids(e.added) + "~" + Ids(e.updated) + "-" + Ids(e.removed));
        // Checked inside the callback, so the component must already be there when the event is
        // raised.
        for (auto* p : e.added) EXPECT_NE(p->GetComponent<engine::ReflectionProbe>(), nullptr);
    });
    Frames(60, 1.0 / 20);
    // In steps of 0.05 s the keys fall in separate frames: a at 0.2, b at 0.3, c at 0.35, then a's
    // update at 0.5 and its removal at 0.8.
    EXPECT_EQ(log, (std::vector<std::string>{"+a ~-", "+b ~-", "+c ~-", "+~a -", "+~-a "}))
        << "an update at the key that adds the probe is not reported separately";
    // After a's removal b and c remain, as neither has a removal key.
    ASSERT_EQ(manager.trackables().size(), 2u);
    EXPECT_EQ(GameObject::Find("AREnvironmentProbe a"), nullptr);

    // A disabled manager reports nothing.
    manager.SetEnabled(false);
    // The 60 frames above make 3 s and the next 20 one more, so engine time passes 3.5 while the
    // manager is disabled.
    world.probes.push_back({"d", 3.5});
    ARWorldSource::Set(world);
    Frames(20, 1.0 / 20);
    EXPECT_EQ(log.size(), 5u);
}
