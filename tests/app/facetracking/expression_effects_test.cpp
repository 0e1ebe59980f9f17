/*
 * Checks how face readings switch a mask's effects on and off. Readings enter through the
 * tracker's event or through the AR update call, the units controller on the mask takes them in,
 * and each watcher compares them with its conditions to start or end its effect. The fixture
 * builds one mask with a child object as the effect, and the tests mostly send a jaw value above
 * or below the threshold and look at whether that child is active. Delays run on the engine's
 * clock, so the tests also choose how long each frame lasts.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "facetracking/effects/face_action_units_controller.h"
#include "facetracking/effects/face_effect_controller.h"
#include "facetracking/tracker/tracker_basic.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace FaceTracker;

namespace {
class EffectTest : public testing_support::EngineTest {
protected:
    // Members are initialised in the order they stand here, and the next two use the mask, so it
    // has to stay first.
    GameObject& mask = GameObject::Create("mask");
    FaceActionUnitsController& units = mask.AddComponent<FaceActionUnitsController>();
    GameObject& target = GameObject::Create("effect", &mask.transform());

    // The target is hidden first, so finding it active later means the effect did it.
    FaceEffectController& Watch(float threshold, float deactivationDelay = 0) {
        target.SetActive(false);
        auto& watcher = mask.AddComponent<FaceEffectController>();
        watcher.FaceActions.push_back({ActionUnitType::JawDrop, ConditionType::BiggerThan, threshold, 0});
        watcher.deactivationDelay = deactivationDelay;
        watcher.Effect.Type = EffectType::ActivateObject;
        watcher.Effect.Effect = &target;
        return watcher;
    }
    // The frame runs before the reading is raised, so frameTime has already passed on the clock
    // when the watcher sees the new value.
    void Jaw(float value, double frameTime = 1.0 / 60) {
        std::vector<float> au(23, 0);
        au[3] = value;
        Frames(1, frameTime);
        TrackerBasic::OnActionUnits->Raise(0, au);
    }
};
}  // namespace

// Comparisons are strict: 0.5 against a threshold of 0.5 does not count. The AR check uses its own
// threshold when that is not 0, else the tracker's. In the last row 0.3 fails against 0.9 but
// passes against 0.2.
TEST(FaceAnimationActionTest, ConditionTable) {
    struct Case {
        ConditionType condition;
        float threshold, arkit, value;
        bool tracker, ar;
    };
    for (const Case& c : {Case{ConditionType::BiggerThan, 0.5f, 0, 0.51f, true, true},
                          Case{ConditionType::BiggerThan, 0.5f, 0, 0.5f, false, false},
                          Case{ConditionType::SmallerThan, 0.5f, 0, 0.2f, true, true},
                          Case{ConditionType::None, 0.5f, 0, 1.0f, false, false},
                          Case{ConditionType::BiggerThan, 0, 0, 0.05f, true, false},  // AR threshold becomes 0.1
                          Case{ConditionType::BiggerThan, 0.9f, 0.2f, 0.3f, false, true}}) {
        FaceAnimationAction a{ActionUnitType::JawDrop, c.condition, c.threshold, c.arkit};
        EXPECT_EQ(a.IsActive(c.value), c.tracker) << c.threshold << " " << c.value;
        EXPECT_EQ(a.IsARkitActionActive(c.value), c.ar) << c.threshold << " " << c.value;
    }
}

TEST_F(EffectTest, JawDropReadsIndexThreeAndRotationReadsTheMask) {
    std::vector<float> au(23, 0);
    au[3] = 0.7f;
    TrackerBasic::OnActionUnits->Raise(0, au);
    EXPECT_FLOAT_EQ(units.GetActionUnitValue(ActionUnitType::JawDrop), 0.7f);
    EXPECT_FLOAT_EQ(units.GetActionUnitValue(ActionUnitType::None), 0);
    // Angles read back within a full turn, so -90 comes out as 270.
    mask.transform().SetEulerAngles({0, -90, 0});
    EXPECT_NEAR(units.GetActionUnitValue(ActionUnitType::RotationY), 270, 1e-3);
    TrackerBasic::OnActionUnits->Raise(1, std::vector<float>(23, 1));
    EXPECT_FLOAT_EQ(units.GetActionUnitValue(ActionUnitType::JawDrop), 0.7f) << "other slots are ignored";
}

// With a delay of 2 and frames of one second, the effect ends on the third low reading in a row.
// Four low readings have come by the second check, so without the reset it would be off already.
TEST_F(EffectTest, DeactivationWaitsForTheDelayAndHoldingAgainResetsIt) {
    auto& watcher = Watch(0.5f, 2);
    Jaw(0.9f);
    EXPECT_TRUE(target.activeSelf());
    Jaw(0.1f, 1);  // starts the count
    Jaw(0.1f, 1);
    EXPECT_TRUE(target.activeSelf());
    Jaw(0.9f, 1);  // holding again resets the count
    Jaw(0.1f, 1);
    Jaw(0.1f, 1);
    EXPECT_TRUE(target.activeSelf());
    Jaw(0.1f, 1);
    EXPECT_FALSE(target.activeSelf());
    EXPECT_FALSE(watcher.IsActivated());
}

TEST_F(EffectTest, BlockingObjectRefusesUntilItGoes) {
    auto& watcher = Watch(0.5f);
    auto& blocker = GameObject::Create("blocker");
    watcher.Effect.blockingObject = &blocker;
    Jaw(0.9f);
    EXPECT_FALSE(target.activeSelf());
    // The refused activation did not count as done, so the next high reading tries again and
    // succeeds.
    blocker.SetActive(false);
    Jaw(0.9f);
    EXPECT_TRUE(target.activeSelf());
}

TEST_F(EffectTest, WaitBeforeDeactivateKeepsTheEffectAndEndsWithItsWatcher) {
    auto& watcher = Watch(0.5f);
    watcher.Effect.shouldWaitBeforeDeactivate = true;
    watcher.Effect.waitBeforeDeactivateDelay = 3;
    Jaw(0.9f);
    Jaw(0.1f, 1);
    EXPECT_TRUE(target.activeSelf()) << "deactivation remembered during the wait";
    // One second passed before the low reading, so this brings the time since activation to 3.1,
    // just past the wait of 3.
    Seconds(2.1, 0.1);
    EXPECT_FALSE(target.activeSelf());

    // The watcher goes during a wait with a deactivation pending: the wait goes with it and the
    // effect is left as it was.
    Jaw(0.9f);
    Jaw(0.1f);
    ASSERT_TRUE(target.activeSelf());
    Object::DestroyImmediate(&watcher);
    // Longer than the whole wait, so a wait that outlived its watcher would have switched the
    // target off by now.
    Seconds(4, 0.1);
    EXPECT_TRUE(target.activeSelf());
}

TEST_F(EffectTest, MissingComponentsAreLoggedAndStillCountAsActivated) {
    auto& watcher = Watch(0.5f);
    watcher.Effect.Type = EffectType::StartParticle;
    LogCapture log;
    Jaw(0.9f);
    EXPECT_TRUE(log.Contains("Can't find Particle component!"));
    EXPECT_TRUE(watcher.IsActivated());

    // Set up by hand because Watch() would make it an ActivateObject effect and hide the target.
    auto& animated = mask.AddComponent<FaceEffectController>();
    auto& animator = target.AddComponent<Animator>();
    animated.FaceActions.push_back({ActionUnitType::JawDrop, ConditionType::BiggerThan, 0.5f, 0});
    animated.Effect.Type = EffectType::AnimationTrigger;
    animated.Effect.Effect = &target;
    animated.Effect.animationTriggerActivate = "Open";
    animated.Effect.animationTriggerDeactivate = "Close";
    Jaw(0.9f);
    Jaw(0.1f);
    EXPECT_EQ(animator.triggers, (std::vector<std::string>{"Open", "Close"}));
}

TEST_F(EffectTest, ArUpdateSkipsTheFirstCallAndUnmappedTypes) {
    auto& watcher = Watch(0.5f);
    // No angle reaches 1000, so this condition could never hold. The effect can start only if the
    // AR check passes over it.
    watcher.FaceActions.push_back({ActionUnitType::RotationY, ConditionType::BiggerThan, 1000, 0});
    units.ARKitActionUnitsUpdated(0.9f, 0, 0, 0, 0);
    EXPECT_FALSE(target.activeSelf()) << "the first AR update is ignored";
    units.ARKitActionUnitsUpdated(0.9f, 0, 0, 0, 0);
    EXPECT_TRUE(target.activeSelf()) << "RotationY is skipped by the AR check";
}
