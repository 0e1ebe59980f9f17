/*
 * Checks where a ParentConstraint puts its object and at what point in the frame it does so. The
 * tests build a few objects, move a source, step one frame and compare world positions. A helper
 * component moves the source in Update and records the follower in LateUpdate, which pins the
 * constraint's turn between the two.
 */
#include <gtest/gtest.h>

#include "engine/anim/parent_constraint.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

class ParentConstraintTest : public testing_support::EngineTest {};

void ExpectNear(const Vector3& a, const Vector3& b) { EXPECT_LT((a - b).magnitude(), 1e-4f); }
// Turns are compared by the angle between them rather than component by component.
void ExpectSameTurn(const Quaternion& a, const Quaternion& b) { EXPECT_LT(Quaternion::Angle(a, b), 0.05f); }

// Moves its object in Update, as a sampled clip does, and records where a followed object is in
// LateUpdate.
class Mover : public Component {
public:
    Vector3 target;
    Ref<Transform> watched;
    Vector3 seenInLateUpdate;
    void Update() override { transform().SetPosition(target); }
    void LateUpdate() override {
        if (watched) seenInLateUpdate = watched->position();
    }
    std::unique_ptr<Component> Clone() const override { return CloneAs<Mover>(); }
};

TEST_F(ParentConstraintTest, FollowsItsSourceWithOffsetsAfterUpdateAndBeforeLateUpdate) {
    GameObject& neck = GameObject::Create("neck");
    // The source is turned so that the two ways of applying the offset differ: along world axes
    // the follower would land at (1, 2, 4) instead of (2, 2, 3).
    neck.transform().SetEulerAngles({0, 90, 0});
    GameObject& head = GameObject::Create("head");
    auto& constraint = head.AddComponent<ParentConstraint>();
    constraint.source = &neck.transform();
    constraint.translationOffset = {0, 0, 1};
    constraint.SetRotationOffset({30, 0, 0});
    ExpectNear(constraint.rotationOffset(), {30, 0, 0});
    auto& mover = neck.AddComponent<Mover>();
    mover.target = {1, 2, 3};
    mover.watched = &head.transform();

    eng().StepFrames(1);
    ExpectNear(head.transform().position(), {0, 0, 0});  // inactive until switched on
    constraint.constraintActive = true;
    eng().StepFrames(1);
    // The source's turn (90 about y) carries the offset: (0, 0, 1) becomes (1, 0, 0).
    ExpectNear(head.transform().position(), {2, 2, 3});
    // This was read in LateUpdate of the same frame. Had the constraint run after it, the
    // follower's old position would have been recorded.
    ExpectNear(mover.seenInLateUpdate, {2, 2, 3});
    // The source's rotation comes first and the offset is applied in its frame; swapping the
    // factors gives a different turn.
    ExpectSameTurn(head.transform().rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(30, 0, 0));

    // With the component disabled, or later with no source, the follower stays where it was last
    // placed and does not go back to its starting position.
    constraint.SetEnabled(false);
    mover.target = {5, 5, 5};
    eng().StepFrames(1);
    ExpectNear(head.transform().position(), {2, 2, 3});
    constraint.SetEnabled(true);
    constraint.source = nullptr;
    eng().StepFrames(1);
    ExpectNear(head.transform().position(), {2, 2, 3});
}

// Created first, run first: a chain of constraints settles in one frame when made in order.
TEST_F(ParentConstraintTest, RunInCreationOrderAndCopiesFollowTheirOwnSource) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    GameObject& c = GameObject::Create("c");
    auto& bOnA = b.AddComponent<ParentConstraint>();
    bOnA.source = &a.transform();
    bOnA.translationOffset = {1, 0, 0};
    bOnA.constraintActive = true;
    auto& cOnB = c.AddComponent<ParentConstraint>();
    cOnB.source = &b.transform();
    cOnB.translationOffset = {0, 1, 0};
    cOnB.constraintActive = true;
    a.transform().SetPosition({10, 0, 0});
    // In one frame b moves to (11, 0, 0) and then c to (11, 1, 0). If c's constraint ran first, it
    // would read b's position from before the move.
    eng().StepFrames(1);
    ExpectNear(c.transform().position(), {11, 1, 0});

    GameObject& rig = GameObject::Create("rig");
    GameObject& source = GameObject::Create("source", &rig.transform());
    GameObject& follower = GameObject::Create("follower", &rig.transform());
    auto& f = follower.AddComponent<ParentConstraint>();
    f.source = &source.transform();
    f.constraintActive = true;
    // The source lies inside the copied tree, so the copy's constraint must point at the copy's
    // own "source" child. Moving that child moves the copied follower and leaves the original at
    // the origin.
    GameObject& copy = GameObject::Instantiate(rig);
    copy.transform().Find("source")->SetPosition({0, 7, 0});
    eng().StepFrames(1);
    ExpectNear(copy.transform().Find("follower")->position(), {0, 7, 0});
    ExpectNear(follower.transform().position(), {0, 0, 0});
}

}  // namespace
