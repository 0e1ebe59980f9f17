/*
 * Checks the leg and chain solvers by where the bones end after whole engine frames. Each test
 * poses a small skeleton, sets a target and weights, steps a frame and reads world positions or
 * rotations; the leg solver also keeps a record of its last solve. Solving comes after LateUpdate
 * within a frame, so weights written there count at once. Targets and bone lengths are chosen so
 * that reach can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/anim/ik_constraints.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "support/engine_fixture.h"
#include "support/leg_rig.h"

namespace {

using namespace engine;

class IKConstraintTest : public testing_support::EngineTest {};

float Gap(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

// A leg standing at the origin's height 1, its solver on an object of its own.
struct Leg : testing_support::LegRig {
    Leg() : LegRig(1, false) {}
};

// Sets the leg solver's weight in LateUpdate, as a foot-on-floor behaviour does.
class LateWeight : public Component {
public:
    Ref<TwoBoneIKConstraint> solver;
    float weight = 0;
    // Writes the weight anew in each frame's late step and does nothing while no solver is set.
    void LateUpdate() override {
        if (solver) solver->positionWeight = weight;
    }
    std::unique_ptr<Component> Clone() const override { return CloneAs<LateWeight>(); }
};

TEST_F(IKConstraintTest, LegSolverPutsTheToeOnItsTargetByThePositionWeight) {
    const struct {
        Vector3 target;
        float weight;
        Vector3 toe;  // where the toe ends
    } cases[] = {
        {{0, 0.3f, 0.3f}, 1, {0, 0.3f, 0.3f}},    // reachable: bent knee
        {{0, 0.3f, 0.3f}, 0, {0, 0, 0.1f}},       // no weight: the animated pose
        {{0, 0.3f, 0.3f}, 2, {0, 0.3f, 0.3f}},    // clamped to 1
        {{0, 0.2f, 0.1f}, 0.5f, {0, 0.1f, 0.1f}}, // half way, straight up the chain
    };
    // In the half-weight case the animated toe is at (0, 0, 0.1) and the target at (0, 0.2, 0.1),
    // so weight 0.5 ends midway at (0, 0.1, 0.1).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        Leg leg;
        leg.target.transform().SetPosition(c.target);
        leg.solver.positionWeight = c.weight;
        leg.solver.rotationWeight = 0;
        eng().StepFrames(1);
        EXPECT_LT(Gap(leg.toe.transform().position(), c.toe), 2e-3f) << leg.toe.transform().position().y;
        // Bones keep their lengths.
        EXPECT_NEAR(Gap(leg.hip.transform().position(), leg.knee.transform().position()), 0.5f, 1e-4f);
        EXPECT_NEAR(Gap(leg.knee.transform().position(), leg.ankle.transform().position()), 0.5f, 1e-4f);
        // The record holds the weight as used, so a setting of 2 shows up as 1.
        EXPECT_EQ(leg.solver.lastSolve().positionWeight, std::min(c.weight, 1.f));
        // The solver and the target are not part of the hip's object, so each is removed by itself
        // before the next case builds a new leg.
        for (auto* go : {&leg.hip, &leg.target, &leg.solver.gameObject()}) Object::DestroyImmediate(go);
    }
}

TEST_F(IKConstraintTest, LegSolverBendsTheKneeForwardStretchesOutOfReachAndTurnsTheFoot) {
    Leg leg;
    leg.target.transform().SetPosition({0, 0.4f, 0.1f});
    leg.target.transform().SetEulerAngles({20, 0, 0});
    leg.solver.rotationWeight = 0;
    eng().StepFrames(1);
    EXPECT_GT(leg.knee.transform().position().z, 0.05f) << "the knee goes forward, the foot back";
    EXPECT_EQ(leg.solver.lastSolve().solves, 1);

    // The two bones are 0.5 each and the hip is at height 1, so the ankle can get no lower than 1
    // - 0.5 - 0.5 = 0, however far down the target is.
    leg.target.transform().SetPosition({0, -2, 0});
    eng().StepFrames(1);
    EXPECT_LT(leg.ankle.transform().position().y, 0.01f) << "stretched down towards the target";
    EXPECT_GT(leg.ankle.transform().position().y, -0.01f);

    // With position off and rotation on, the foot takes the target's 20 degree turn without being
    // pulled towards it.
    leg.solver.rotationWeight = 1;
    leg.solver.positionWeight = 0;
    eng().StepFrames(1);
    EXPECT_LT(Quaternion::Angle(leg.ankle.transform().rotation(), Quaternion::Euler(20, 0, 0)), 0.05f);
    // One solve for each of the three frames stepped.
    EXPECT_EQ(leg.solver.lastSolve().solves, 3);
}

TEST_F(IKConstraintTest, WeightsSetInLateUpdateApplyThatFrame) {
    Leg leg;
    leg.target.transform().SetPosition({0, 0.3f, 0.3f});
    leg.solver.positionWeight = 0;
    leg.solver.rotationWeight = 0;
    // The solver starts the frame with weight 0. The toe reaches the target in that same frame
    // only if the solve runs after this component's LateUpdate.
    auto& late = leg.hip.AddComponent<LateWeight>();
    late.solver = &leg.solver;
    late.weight = 1;
    eng().StepFrames(1);
    EXPECT_LT(Gap(leg.toe.transform().position(), {0, 0.3f, 0.3f}), 2e-3f);
    // The target moves as well, but the count stays at the 1 from the first frame.
    leg.solver.SetEnabled(false);
    leg.target.transform().SetPosition({0, 0.2f, 0.1f});
    eng().StepFrames(1);
    EXPECT_EQ(leg.solver.lastSolve().solves, 1) << "a disabled solver is not solved";
}

TEST_F(IKConstraintTest, ChainSolverReachesByPerBoneWeights) {
    // Shoulder, elbow, wrist, hand along +x.
    auto makeArm = [] {
        std::vector<GameObject*> bones;
        Transform* parent = nullptr;
        for (int i = 0; i < 4; ++i) {
            GameObject& bone = GameObject::Create("Arm" + std::to_string(i));
            bone.transform().SetParent(parent);
            bone.transform().SetLocalPosition(i == 0 ? Vector3{0, 1, 0} : Vector3{0.3f, 0, 0});
            parent = &bone.transform();
            bones.push_back(&bone);
        }
        return bones;
    };
    GameObject& goal = GameObject::Create("HandTarget");
    // From the shoulder at (0, 1, 0) this is about 0.64 away, within the arm's 0.9. From the elbow
    // at (0.3, 1, 0) it is about 0.45, within the remaining 0.6, so the arm still reaches it with
    // the shoulder held still.
    goal.transform().SetPosition({0.5f, 1.4f, 0});
    const struct {
        std::vector<float> weights;
        float positionWeight;
        bool reaches;
        bool shoulderStill;
    } cases[] = {{{}, 1, true, false}, {{0, 1, 1}, 1, true, true}, {{1, 1, 1}, 0, false, true}, {{0, 0, 0}, 1, false, true}};
    // No weights at all means that each bone turns fully. A 0 for the first bone holds the
    // shoulder, and all zeros or a position weight of 0 leave the arm as it was.
    for (const auto& c : cases) {
        // A new arm for each case, since the shoulder check compares with the unturned pose.
        auto arm = makeArm();
        auto& chain = arm[0]->AddComponent<ChainIKConstraint>();
        // The order runs from shoulder to hand: weights match bones by index, and the last bone is
        // the one brought to the target.
        for (auto* bone : arm) chain.chain.emplace_back(&bone->transform());
        chain.weights = c.weights;
        chain.positionWeight = c.positionWeight;
        chain.target = &goal.transform();
        eng().StepFrames(1);
        EXPECT_EQ(Gap(arm[3]->transform().position(), goal.transform().position()) < 0.01f, c.reaches);
        EXPECT_EQ(Quaternion::Angle(arm[0]->transform().rotation(), Quaternion::identity) < 0.01f, c.shoulderStill);
        Object::DestroyImmediate(arm[0]);
    }
}

}  // namespace
