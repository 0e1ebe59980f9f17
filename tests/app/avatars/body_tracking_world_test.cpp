// Body tracking driven by the AR world file: the session's body manager raises the world's bodies
// and the body tracker poses its character from them.

#include <gtest/gtest.h>

#include "avatars/posing/body_tracker.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "platform/ar/ar_human_body_manager.h"
#include "platform/ar/ar_human_bone_controller.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/ar_world.h"
#include "platform/ar/ar_world_file.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;
using Velmorant::Avatars::BodyTracker;

// Puts a world in place for one test and gives the previous one back.
class WorldInPlace {
public:
    // before_ is initialised from the current world before the body runs, so the swap can't lose
    // the world it has to give back.
    explicit WorldInPlace(platform::ar::ARWorld world) : before_(platform::ar::ARWorldSource::Current()) {
        platform::ar::ARWorldSource::Set(std::move(world));
    }
    // Restoring here also covers a failed ASSERT, which returns from the test early.
    ~WorldInPlace() { platform::ar::ARWorldSource::Set(std::move(before_)); }

private:
    platform::ar::ARWorld before_;
};

class BodyTrackingWorldTest : public testing_support::EngineTest {};

TEST_F(BodyTrackingWorldTest, AWorldFilesBodyReachesTheBodyTracker) {
    platform::ar::ARWorld world;
    std::string error;
    // The knee turns from 20 to 50 degrees over 1.5 s, and the body lasts until 2 s. That leaves
    // half a second with no further key, in which the last pose must hold. Both keys share one
    // position, so the position check doesn't depend on the time reached.
    ASSERT_TRUE(platform::ar::ParseARWorld(R"({"bodies": [{"id": 3, "removeAt": 2, "keys": [
        {"t": 0, "position": [0, 0, 2], "joints": {"LeftLeg": [20, 0, 0]}},
        {"t": 1.5, "position": [0, 0, 2], "joints": {"LeftLeg": [50, 0, 0]}}]}]})",
                                           world, &error))
        << error;
    WorldInPlace inPlace(std::move(world));
    LogCapture log;

    GameObject& origin = GameObject::Create("XR Origin");
    origin.AddComponent<platform::ar::ARSession>();
    auto& manager = origin.AddComponent<platform::ar::ARHumanBodyManager>();
    manager.SetEnabled(false);  // the tracker turns it on
    GameObject& character = GameObject::Create("Character");
    GameObject& hips = GameObject::Create("Hips", &character.transform());
    GameObject& knee = GameObject::Create("LeftLeg", &hips.transform());
    // Hidden at the start, so finding it active later proves that the tracker showed it.
    character.SetActive(false);
    auto& bones = origin.AddComponent<platform::ar::ARHumanBoneController>();
    bones.character = &character;
    auto& tracker = origin.AddComponent<BodyTracker>();
    tracker.humanBodyManager = &manager;
    tracker.humanBoneController = &bones;

    Seconds(1.0);
    EXPECT_TRUE(manager.enabled());
    ASSERT_EQ(manager.trackables().size(), 1u);
    EXPECT_EQ(manager.trackables()[0].trackableId, 3u);
    EXPECT_TRUE(character.activeSelf()) << "shown at the first update";
    EXPECT_LT((character.transform().position() - Vector3{0, 0, 2}).magnitude(), 1e-5f);
    // 1.0 + 0.6 = 1.6 s, after the last key at 1.5 and before the removal at 2, so the knee must
    // read the full 50 degrees.
    Seconds(0.6);  // past the last key: its rotation holds
    EXPECT_LT(Quaternion::Angle(knee.transform().localRotation(), Quaternion::Euler(50, 0, 0)), 0.01f);
    EXPECT_GT(bones.posesApplied(), 1) << "posed each frame the body is seen";

    // 1.6 + 0.5 = 2.1 s, just past removeAt.
    Seconds(0.5);  // removed at 2 s
    EXPECT_TRUE(manager.trackables().empty());
    // Both counts are taken after the removal and compared half a second later. An update that
    // still arrived for the removed body would raise one of them.
    const int applied = bones.posesApplied();
    const int events = log.Count("BodyUpdateEvent");
    Seconds(0.5);
    EXPECT_EQ(bones.posesApplied(), applied);
    EXPECT_EQ(log.Count("BodyUpdateEvent"), events) << "nothing raised once the body is gone";
}

}  // namespace
