#pragma once
// A leg for the IK tests: hip, knee 0.5 below it, ankle 0.5 below that, toe 0.1 ahead, wired to a
// two-bone solver on the hip or on an object of its own.

#include "engine/anim/ik_constraints.h"
#include "engine/core/game_object.h"

namespace testing_support {

struct LegRig {
    engine::GameObject& hip = engine::GameObject::Create("UpperLeg");
    engine::GameObject& knee = engine::GameObject::Create("Leg");
    engine::GameObject& ankle = engine::GameObject::Create("Foot");
    engine::GameObject& toe = engine::GameObject::Create("Toe");
    engine::GameObject& target = engine::GameObject::Create("LegTarget");
    engine::TwoBoneIKConstraint& solver;

    LegRig(float hipHeight, bool solverOnHip)
        : solver((solverOnHip ? hip : engine::GameObject::Create("LegIK")).AddComponent<engine::TwoBoneIKConstraint>()) {
        hip.transform().SetPosition({0, hipHeight, 0});
        knee.transform().SetParent(&hip.transform());
        knee.transform().SetLocalPosition({0, -0.5f, 0});
        ankle.transform().SetParent(&knee.transform());
        ankle.transform().SetLocalPosition({0, -0.5f, 0});
        toe.transform().SetParent(&ankle.transform());
        toe.transform().SetLocalPosition({0, 0, 0.1f});
        solver.upperLeg = &hip.transform();
        solver.leg = &knee.transform();
        solver.foot = &ankle.transform();
        solver.toe = &toe.transform();
        solver.target = &target.transform();
    }
};

}  // namespace testing_support
