#pragma once
// Pulls the arms (and, on request, the legs) away where body parts overlap. Each part records the
// parts its trigger overlaps and builds a push strength that rises while they overlap, keeps
// rising for ten frames after, then fades; the solver turns the strongest pushes into the arm
// chain solvers' weights and the legs' turns.

#include <vector>

#include "engine/anim/ik_constraints.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/trigger_receiver.h"

namespace Velmorant::Avatars {

class SelfCollisionPart : public engine::Component, public engine::TriggerReceiver {
public:
    enum class BodyPartType { Head = 0, Body = 1, LArm = 2, RArm = 3, Hand = 4, LLeg = 5, RLeg = 6 };

    BodyPartType type = BodyPartType::Head;
    float solverStrength = 0;  // 0..1: how strongly this part wants to be pushed away
    std::vector<engine::Ref<SelfCollisionPart>> activeCollisions;
    float increment = 1;
    int extraSteps = 0;
    // The part's trigger; when unset, the object's capsule, or its box when it has no capsule.
    engine::Ref<engine::Collider> collider;

    // Trigger overlaps with another object's collider (raised by the engine's fixed steps).
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // Whether an overlap with `other` is recorded: never the same type; a leg only the other leg.
    bool Records(const SelfCollisionPart& other) const;

    void Awake() override;
    void LateUpdate() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<SelfCollisionPart>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "SelfCollisionPart"; }
};

class SelfCollisionSolver : public engine::Component {
public:
    engine::Ref<engine::ChainIKConstraint> leftArmCCD, rightArmCCD;
    engine::Ref<engine::Transform> leftLegSolvingBone, rightLegSolvingBone;
    std::vector<engine::Ref<SelfCollisionPart>> HandParts, LegsParts;

    float leftHandSolveValue = 0, rightHandSolveValue = 0;
    float leftLegSolveValue = 0, rightLegSolveValue = 0;

    // The legs' turn away from each other (not run each frame).
    void SolveLegs();

    void Start() override;
    void LateUpdate() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<SelfCollisionSolver>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "SelfCollisionSolver"; }
};

}  // namespace Velmorant::Avatars
