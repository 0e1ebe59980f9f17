// Pose corrections after animation: a foot kept on the floor, self-collision pushes, body tracking.

#include <gtest/gtest.h>

#include "app/scenes/layers.h"
#include "avatars/posing/body_tracker.h"
#include "avatars/posing/leg_ik_controller_legacy.h"
#include "avatars/posing/self_collision.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/layer_mask.h"
#include "support/engine_fixture.h"
#include "support/leg_rig.h"
#include "support/step_until.h"

namespace {

using namespace engine;
using Velmorant::Avatars::BodyTracker;
using Velmorant::Avatars::LegIKControllerLegacy;
using Velmorant::Avatars::SelfCollisionPart;
using Velmorant::Avatars::SelfCollisionSolver;
using Type = SelfCollisionPart::BodyPartType;

// Checks the components that adjust a character's pose, by building small rigs in code, stepping
// the engine and reading back weights, angles and overlap lists. Some tests call the trigger
// methods directly on parts kept far apart, while the leg crossing test lets physics report the
// overlaps. In both, recorded overlaps raise a part's strength frame by frame, and the solver
// turns strengths into arm weights or leg turns. The body tracking test instead feeds reports to
// the manager and follows them to the character.
class PoseCorrectionTest : public testing_support::EngineTest {
protected:
    PoseCorrectionTest() { app::scenes::RegisterLayers(); }  // "Floor"

    // A body part with a capsule trigger, 5 m from the one made before, so that only the calls a
    // test makes record overlaps.
    SelfCollisionPart& Part(const char* name, Type type) {
        GameObject& go = GameObject::Create(name);
        // The parts stand at x = 0, 5, 10 and so on. The count starts again with each test,
        // because GoogleTest builds a new fixture object for it.
        go.transform().SetPosition({5.0f * static_cast<float>(partsMade_++), 0, 0});
        go.AddComponent<CapsuleCollider>().isTrigger = true;
        auto& part = go.AddComponent<SelfCollisionPart>();
        part.type = type;
        return part;
    }

private:
    int partsMade_ = 0;
};

// A leg whose toe stands at `toeHeight` over a floor whose top is at y = 0 (when there is one).
struct FootOnFloor : testing_support::LegRig {
    LegIKControllerLegacy* controller = nullptr;

    FootOnFloor(float toeHeight, bool floor) : LegRig(toeHeight + 1, true) {
        if (floor) {
            GameObject& ground = GameObject::Create("Ground");
            ground.layer = LayerMask::NameToLayer("Floor");
            // The slab spans y = -0.001 to 0, so even a toe at -0.02 is below it and not inside
            // it.
            ground.transform().SetPosition({0, -0.0005f, 0});  // a thin slab: its top at 0
            ground.AddComponent<BoxCollider>().size = {10, 0.001f, 10};
        }
        // These values differ from the results expected over a floor, so a case that ends with 0.3
        // and 0.4 shows that the controller left them alone.
        solver.positionWeight = 0.3f;  // what was last set, kept when no floor is found
        solver.rotationWeight = 0.4f;
        controller = &hip.AddComponent<LegIKControllerLegacy>();
        controller->LegTarget = &target.transform();
        controller->constraint = &solver;
    }
};

TEST_F(PoseCorrectionTest, TheLegSolverWeightFollowsTheToesHeightOverTheFloor) {
    // Over the floor the expected position weights fit 1 - height / 0.05: a height of 0.02 gives
    // 0.6 and 0.05 gives 0, while 0.005 would give 0.9 and is held at 0.8.
    const struct {
        float toeHeight;
        bool floor;
        float positionWeight, rotationWeight;
        bool under;
    } cases[] = {
        {0.02f, true, 0.6f, 0, false}, {0.05f, true, 0, 0, false},   {0.2f, true, 0, 0, false},
        {0.005f, true, 0.8f, 0, false},  // capped
        {-0.3f, true, 0.95f, 0, true},   // under the floor, whatever the depth within 1
        {-0.02f, true, 0.95f, 0, true},
        {0.02f, false, 0.3f, 0.4f, false},  // no floor within 1: last frame's weights kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toeHeight << (c.floor ? " over the floor" : " with no floor"));
        FootOnFloor leg(c.toeHeight, c.floor);
        // The weights the controller sets in LateUpdate are what the solver is given that frame.
        eng().StepFrames(1);
        EXPECT_NEAR(leg.solver.lastSolve().positionWeight, c.positionWeight, 1e-4f);
        EXPECT_NEAR(leg.solver.lastSolve().rotationWeight, c.rotationWeight, 1e-4f);
        EXPECT_EQ(leg.controller->hit, c.floor);
        EXPECT_EQ(leg.controller->under, c.under);
        if (c.floor) {
            // The target on the floor under the toe, 1 cm aside.
            EXPECT_NEAR(leg.target.transform().position().x, 0.01f, 1e-4f);
            EXPECT_NEAR(leg.target.transform().position().y, 0, 1.5e-3f);
            // The distance is unsigned, so a toe at -0.3 gives 0.3. The tolerance is wider than
            // the slab is thick, which lets a hit on its underside at y = -0.001 pass as well.
            EXPECT_NEAR(leg.controller->d, std::abs(c.toeHeight), 1.5e-3f);
        }
        Object::DestroyImmediate(&leg.hip);
        Object::DestroyImmediate(&leg.target);
        // The ground has to go before the next case, or the last one, which expects no floor,
        // would find this slab.
        if (auto* ground = GameObject::Find("Ground")) Object::DestroyImmediate(ground);
    }
}

TEST_F(PoseCorrectionTest, TheTargetTakesTheToesStartingTiltAndYOffset) {
    FootOnFloor leg(0.01f, true);
    leg.toe.transform().SetEulerAngles({15, 30, 0});
    leg.controller->yOffset = 0.004f;
    eng().StepFrames(1);  // Start takes the toe's tilt
    // Tilting the toe after the first frame separates the stored tilt of 15 from the current one
    // of 40. The yaw stays at 30 throughout.
    leg.toe.transform().SetEulerAngles({40, 30, 0});
    eng().StepFrames(1);
    const Vector3 angles = leg.target.transform().eulerAngles();
    EXPECT_NEAR(angles.x, 15, 0.05f) << "the tilt from when it started";
    EXPECT_NEAR(angles.y, 30, 0.05f);
    // The floor's top is at 0, so the target's height is the offset itself.
    EXPECT_NEAR(leg.target.transform().position().y, 0.004f, 1e-4f);
}


// The trigger methods are called by hand and no frame is stepped, so the lists hold just what
// these calls put there.
TEST_F(PoseCorrectionTest, PartsRecordOnlyTheOverlapsTheyPushAgainst) {
    auto& left = Part("LeftLeg", Type::LLeg);
    auto& right = Part("RightLeg", Type::RLeg);
    auto& body = Part("Body", Type::Body);
    auto& otherBody = Part("Belly", Type::Body);
    auto& arm = Part("LeftArm", Type::LArm);
    GameObject& plain = GameObject::Create("Table");
    auto& table = plain.AddComponent<BoxCollider>();

    left.OnTriggerEnter(*body.collider);  // a leg records only the other leg
    left.OnTriggerEnter(table);           // no part there
    EXPECT_TRUE(left.activeCollisions.empty());
    left.OnTriggerEnter(*right.collider);
    // Enter has already recorded this part, so Stay must not add it a second time.
    left.OnTriggerStay(*right.collider);  // once
    ASSERT_EQ(left.activeCollisions.size(), 1u);
    EXPECT_EQ(left.activeCollisions[0].get(), &right);
    body.OnTriggerEnter(*otherBody.collider);  // the same type
    body.OnTriggerStay(*arm.collider);
    body.OnTriggerEnter(*left.collider);
    // The arm was recorded through Stay alone and the leg through Enter; the other body part was
    // refused. The leg counts here although the leg itself refused the body, so recording need not
    // be mutual.
    EXPECT_EQ(body.activeCollisions.size(), 2u);
    left.OnTriggerExit(*right.collider);
    EXPECT_TRUE(left.activeCollisions.empty());
}

TEST_F(PoseCorrectionTest, PushStrengthBuildsWhileOverlappingKeepsOnTenFramesThenFades) {
    auto& arm = Part("LeftArm", Type::LArm);
    auto& body = Part("Body", Type::Body);
    constexpr double kFrame = 0.1;
    arm.OnTriggerEnter(*body.collider);
    eng().StepFrames(2, kFrame);
    // 0.2 x 0.1 with increment 1, then with 1.3.
    EXPECT_NEAR(arm.solverStrength, 0.02f + 0.026f, 1e-5f);
    // The increment grows by 0.3 a frame, from 1 to 1.3 to 1.6, so the push speeds up the longer
    // the overlap lasts.
    EXPECT_NEAR(arm.increment, 1.6f, 1e-5f);
    arm.OnTriggerExit(*body.collider);
    float last = arm.solverStrength;
    for (int frame = 0; frame < 10; ++frame) {
        eng().StepFrames(1, kFrame);
        // For ten frames after the exit the strength still rises, by a steady 0.01 a frame
        // whatever the increment had reached: 0.046 becomes 0.146.
        EXPECT_NEAR(arm.solverStrength, last + 0.01f, 1e-5f) << "frame " << frame << " after the overlap";
        last = arm.solverStrength;
    }
    eng().StepFrames(1, kFrame);
    // The eleventh frame is the first to fade, taking off 0.005, and the increment is back at 1
    // for the next overlap.
    EXPECT_NEAR(arm.solverStrength, last - 0.005f, 1e-5f);
    EXPECT_EQ(arm.increment, 1);
    // At 0.005 a frame the remaining 0.141 would be gone in 29 frames. The many frames beyond that
    // show that the strength stops at exactly 0 and does not turn negative.
    eng().StepFrames(400, kFrame);
    EXPECT_EQ(arm.solverStrength, 0);
}

TEST_F(PoseCorrectionTest, TheSolverTurnsTheStrongestPushesIntoArmWeightsAndLegTurns) {
    auto chain = [](const char* name) -> ChainIKConstraint& {
        return GameObject::Create(name).AddComponent<ChainIKConstraint>();
    };
    auto& leftArm = chain("LeftArmCCD");
    auto& rightArm = chain("RightArmCCD");
    // Starting at 0 makes the later value of 1 the solver's own doing.
    leftArm.positionWeight = rightArm.positionWeight = 0;
    GameObject& leftThigh = GameObject::Create("LeftUpLeg");
    GameObject& rightThigh = GameObject::Create("RightUpLeg");
    auto& leftHand = Part("LeftHand", Type::LArm);
    auto& rightHand = Part("RightHand", Type::RArm);
    auto& hand = Part("Hand", Type::Hand);
    auto& leftLeg = Part("LeftLeg", Type::LLeg);
    auto& rightLeg = Part("RightLeg", Type::RLeg);
    auto& solver = GameObject::Create("Solver").AddComponent<SelfCollisionSolver>();
    solver.leftArmCCD = &leftArm;
    solver.rightArmCCD = &rightArm;
    solver.leftLegSolvingBone = &leftThigh.transform();
    solver.rightLegSolvingBone = &rightThigh.transform();
    solver.HandParts = {&leftHand, &rightHand, &hand};
    solver.LegsParts = {&leftLeg, &rightLeg};
    // A running part changes its own strength each frame, as the test above shows, so the parts
    // are disabled to keep the values set here.
    leftHand.SetEnabled(false);  // strengths set by hand below
    rightHand.SetEnabled(false);
    hand.SetEnabled(false);
    leftHand.solverStrength = 0.4f;
    rightHand.solverStrength = 0.2f;
    hand.solverStrength = 0.7f;
    eng().StepFrames(1);
    EXPECT_EQ(leftArm.positionWeight, 1);
    EXPECT_EQ(rightArm.positionWeight, 1);
    EXPECT_FLOAT_EQ(solver.leftHandSolveValue, 0.4f);
    // The right side takes the larger of 0.2 and 0.7. The left stays at 0.4, so the part of type
    // Hand does not count for it.
    EXPECT_FLOAT_EQ(solver.rightHandSolveValue, 0.7f) << "every hand part not of the left arm";
    for (size_t bone : {0u, 1u}) {
        EXPECT_FLOAT_EQ(leftArm.Weight(bone), 0.4f);
        EXPECT_FLOAT_EQ(rightArm.Weight(bone), 0.7f);
    }
    EXPECT_EQ(leftArm.Weight(2), 1) << "only the first two bones";

    leftLeg.SetEnabled(false);
    rightLeg.SetEnabled(false);
    leftLeg.solverStrength = 0.5f;
    rightLeg.solverStrength = 1.3f;  // after an overlap the strength may pass 1
    eng().StepFrames(1);
    EXPECT_NEAR(leftThigh.transform().localEulerAngles().z, 0, 1e-3f) << "legs only on request";
    solver.SolveLegs();
    // A full push turns a leg by 30 degrees, the left one negatively: 0.5 gives -15. DeltaAngle is
    // needed because Euler angles may read 345 for -15.
    EXPECT_NEAR(Mathf::DeltaAngle(0, leftThigh.transform().localEulerAngles().z), -15, 1e-3f);
    // A strength of 1.3 would give 39 degrees; the result of 30 shows that it is limited to 1 for
    // the turn.
    EXPECT_NEAR(rightThigh.transform().localEulerAngles().z, 30, 1e-3f);
}

// Hips with two thighs 0.2 apart and the body above them, each part on a capsule trigger.
struct LegsRig {
    // Members are initialised in the order they are declared, so the hips must stay first: Bone
    // parents each part to them, and the solver is added to them last.
    GameObject& hips = GameObject::Create("Hips");
    SelfCollisionPart& body = Bone("Spine", Type::Body, {0, 0.2f, 0}, 0.15f, 0.6f, {0, 0, 0});
    // Each thigh capsule reaches from its joint to 0.8 below, and the inner sides are 0.08 apart,
    // so straight legs do not touch. The body's capsule reaches 0.1 below the hips and overlaps
    // both tops.
    SelfCollisionPart& left = Bone("LeftUpLeg", Type::LLeg, {-0.1f, 0, 0}, 0.06f, 0.8f, {0, -0.4f, 0});
    SelfCollisionPart& right = Bone("RightUpLeg", Type::RLeg, {0.1f, 0, 0}, 0.06f, 0.8f, {0, -0.4f, 0});
    SelfCollisionSolver& solver = hips.AddComponent<SelfCollisionSolver>();

    LegsRig() {
        hips.transform().SetPosition({0, 1, 0});
        solver.leftLegSolvingBone = &left.transform();
        solver.rightLegSolvingBone = &right.transform();
        solver.LegsParts = {&left, &right};
    }
    SelfCollisionPart& Bone(const char* name, Type type, Vector3 at, float radius, float height, Vector3 center) {
        GameObject& go = GameObject::Create(name, &hips.transform());
        go.transform().SetLocalPosition(at);
        auto& capsule = go.AddComponent<CapsuleCollider>();
        capsule.isTrigger = true;
        capsule.radius = radius;
        capsule.height = height;
        capsule.center = center;
        auto& part = go.AddComponent<SelfCollisionPart>();
        part.type = type;
        return part;
    }
    // Compares by identity, so another part of the same type does not count.
    static bool Holds(const SelfCollisionPart& part, const SelfCollisionPart& other) {
        for (const auto& p : part.activeCollisions)
            if (p.get() == &other) return true;
        return false;
    }
};

TEST_F(PoseCorrectionTest, ALegCrossingTheOtherPushesThemApartThroughTheEngine) {
    LegsRig rig;
    EXPECT_EQ(rig.left.collider.get(), rig.left.gameObject().GetComponent<CapsuleCollider>());
    eng().StepSeconds(0.1);
    // The body meets both thighs' tops; the legs record only each other.
    EXPECT_TRUE(LegsRig::Holds(rig.body, rig.left));
    EXPECT_TRUE(LegsRig::Holds(rig.body, rig.right));
    EXPECT_TRUE(rig.left.activeCollisions.empty());
    EXPECT_TRUE(rig.right.activeCollisions.empty());
    // The thighs touch the body, but a leg does not record it, so no push has built up.
    EXPECT_EQ(rig.left.solverStrength, 0);

    // The lower end moves 0.8 x sin 20, about 0.27, to the right and ends near x = 0.17, beyond
    // the right leg at 0.1.
    rig.left.transform().SetLocalEulerAngles({0, 0, 20});  // the left foot swings across the right leg
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return LegsRig::Holds(rig.left, rig.right); }, 10));
    EXPECT_TRUE(LegsRig::Holds(rig.right, rig.left));
    eng().StepSeconds(0.5);
    const float crossed = rig.left.solverStrength;
    EXPECT_GT(crossed, 0.1f) << "the push builds up while they overlap";
    EXPECT_GT(rig.right.solverStrength, 0.1f);
    rig.solver.SolveLegs();
    // The turn is added to the pose the leg already has: a strength of 0.5 would leave 20 - 15 = 5
    // degrees. The strength was read before SolveLegs and no frame runs in between.
    EXPECT_NEAR(Mathf::DeltaAngle(0, rig.left.transform().localEulerAngles().z), 20 - 30 * crossed, 0.05f)
        << "turned back";
    EXPECT_NEAR(Mathf::DeltaAngle(0, rig.right.transform().localEulerAngles().z), 30 * rig.right.solverStrength,
                0.05f);

    rig.left.transform().SetLocalEulerAngles({0, 0, 0});
    // The right leg was turned by SolveLegs too, so both are straightened to bring the gap back.
    rig.right.transform().SetLocalEulerAngles({0, 0, 0});
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return rig.left.activeCollisions.empty(); }, 10));
    EXPECT_TRUE(rig.right.activeCollisions.empty());
    EXPECT_TRUE(LegsRig::Holds(rig.body, rig.left)) << "the body still meets the thigh";
    // Long enough for the ten frames that still push and for the whole fade.
    eng().StepSeconds(30);
    EXPECT_EQ(rig.left.solverStrength, 0) << "faded once apart";

    // A leg part hidden mid-overlap forgets the other at once.
    rig.left.transform().SetLocalEulerAngles({0, 0, 20});
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return LegsRig::Holds(rig.right, rig.left); }, 10));
    rig.left.gameObject().SetActive(false);
    // No frame is stepped after hiding the leg, so the others must drop it during SetActive and
    // not wait for a physics exit.
    EXPECT_TRUE(rig.right.activeCollisions.empty());
    EXPECT_FALSE(LegsRig::Holds(rig.body, rig.left));
}

TEST_F(PoseCorrectionTest, BodyTrackingStartsLateSetsUpJointsAndPosesTheCharacter) {
    LogCapture log;
    GameObject& session = GameObject::Create("AR Session Origin");
    auto& manager = session.AddComponent<platform::ar::ARHumanBodyManager>();
    // The manager starts disabled so that the test can see the tracker switch it on.
    manager.SetEnabled(false);
    GameObject& character = GameObject::Create("Character");
    GameObject& hips = GameObject::Create("Hips");
    hips.transform().SetParent(&character.transform());
    GameObject& knee = GameObject::Create("LeftLeg");
    knee.transform().SetParent(&hips.transform());
    character.SetActive(false);
    GameObject& head = GameObject::Create("Head");
    auto& bones = session.AddComponent<platform::ar::ARHumanBoneController>();
    bones.character = &character;
    auto& tracker = session.AddComponent<BodyTracker>();
    tracker.humanBodyManager = &manager;
    tracker.humanBoneController = &bones;
    tracker.head = &head;

    platform::ar::ARHumanBody body;
    body.trackableId = 7;
    body.pose.position = {0, 0, 2};
    // The second joint has no bone in this rig and must be passed over without stopping the pose
    // of the first.
    body.joints = {{"LeftLeg", Quaternion::Euler(30, 0, 0)}, {"NoSuchJoint", Quaternion::Euler(0, 10, 0)}};
    manager.ReportBodies({body});  // disabled: unheard
    eng().StepSeconds(0.4, 0.05);
    EXPECT_EQ(log.Count("BodyTrackerStarted"), 0);
    // The start is bracketed: nothing at 0.4 s, done by 0.6 s.
    eng().StepSeconds(0.2, 0.05);
    EXPECT_EQ(log.Count("BodyTrackerStarted"), 1);
    EXPECT_EQ(log.Count("Manager is enabled: False"), 1);
    EXPECT_TRUE(manager.enabled());

    manager.ReportBodies({body});  // added: joints found, nothing posed yet
    EXPECT_EQ(log.Count("BodyUpdateEvent"), 1);
    // The rig has three objects, counting the character itself, although the body reports two
    // joints.
    EXPECT_EQ(bones.jointCount(), 3u);
    EXPECT_FALSE(character.activeSelf());
    manager.ReportBodies({body});  // updated: posed and shown
    EXPECT_EQ(bones.posesApplied(), 1);
    EXPECT_TRUE(character.activeSelf());
    EXPECT_FALSE(tracker.firstUpdate);
    EXPECT_LT((character.transform().position() - Vector3{0, 0, 2}).magnitude(), 1e-5f);
    EXPECT_LT(Quaternion::Angle(knee.transform().localRotation(), Quaternion::Euler(30, 0, 0)), 0.01f);
    // Body 7 is absent from this report, which makes it removed. That raises the event a third
    // time but applies no pose.
    manager.ReportBodies({});  // removed
    EXPECT_EQ(log.Count("BodyUpdateEvent"), 3);
    EXPECT_EQ(bones.posesApplied(), 1);

    const struct {
        int index;
        // The hiding cases come first, so index 0 has to show a hidden character; -1 then leaves
        // it shown.
        bool shown;
    } models[] = {{1, false}, {5, false}, {0, true}, {-1, true}};
    for (const auto& m : models) {
        tracker.ActivateModel(m.index);
        EXPECT_EQ(character.activeSelf(), m.shown) << m.index;
    }
    // Each call flips the head, which is not a child of the character and so has its own
    // visibility.
    tracker.SwitchModel();
    EXPECT_FALSE(head.activeSelf());
    EXPECT_FALSE(tracker.isHeadShown);
    tracker.SwitchModel();
    EXPECT_TRUE(head.activeSelf());
}

}  // namespace
