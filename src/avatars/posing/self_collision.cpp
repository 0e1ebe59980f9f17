#include "avatars/posing/self_collision.h"

#include <algorithm>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"

namespace Velmorant::Avatars {
namespace {

using Type = SelfCollisionPart::BodyPartType;
using engine::Mathf::Clamp01;

constexpr int kExtraSteps = 10;

// The largest strength among `parts` that `pick` takes (0 when none).
template <class Pick>
float Strongest(const std::vector<engine::Ref<SelfCollisionPart>>& parts, Pick pick) {
    float strongest = 0;
    for (const auto& part : parts)
        if (part && pick(*part)) strongest = std::max(strongest, part->solverStrength);
    return strongest;
}

void SetFirstTwoWeights(engine::ChainIKConstraint* chain, float weight) {
    if (!chain) return;
    chain->SetWeight(0, weight);
    chain->SetWeight(1, weight);
}

void TurnAboutZ(engine::Transform* bone, float degrees) {
    if (!bone) return;
    engine::Vector3 angles = bone->localEulerAngles();
    angles.z += degrees;
    bone->SetLocalEulerAngles(angles);
}

}  // namespace

void SelfCollisionPart::Awake() {
    if (collider) return;
    if (auto* capsule = gameObject().GetComponent<engine::CapsuleCollider>())
        collider = capsule;
    else
        collider = gameObject().GetComponent<engine::BoxCollider>();
}

bool SelfCollisionPart::Records(const SelfCollisionPart& other) const {
    if (&other == this || other.type == type) return false;
    if (type == Type::LLeg) return other.type == Type::RLeg;
    if (type == Type::RLeg) return other.type == Type::LLeg;
    return true;
}

void SelfCollisionPart::OnTriggerEnter(engine::Collider& other) {
    auto* part = other.gameObject().GetComponent<SelfCollisionPart>();
    if (!part || !Records(*part)) return;
    if (std::find(activeCollisions.begin(), activeCollisions.end(), engine::Ref<SelfCollisionPart>(part)) ==
        activeCollisions.end())
        activeCollisions.emplace_back(part);
}

void SelfCollisionPart::OnTriggerStay(engine::Collider& other) { OnTriggerEnter(other); }

void SelfCollisionPart::OnTriggerExit(engine::Collider& other) {
    auto* part = other.gameObject().GetComponent<SelfCollisionPart>();
    std::erase_if(activeCollisions, [part](const engine::Ref<SelfCollisionPart>& p) { return !p || p.get() == part; });
}

void SelfCollisionPart::LateUpdate() {
    std::erase_if(activeCollisions, [](const engine::Ref<SelfCollisionPart>& p) { return !p; });
    const float dt = static_cast<float>(engine::Time::deltaTime());
    if (!activeCollisions.empty()) {
        solverStrength = Clamp01(solverStrength + increment * 0.2f * dt);
        increment += 0.3f;
        extraSteps = kExtraSteps;
    } else if (extraSteps > 0) {
        solverStrength += 0.1f * dt;  // not clamped, as the push keeps on after the overlap
        extraSteps--;
    } else if (solverStrength > 0) {
        increment = 1;
        solverStrength = Clamp01(solverStrength - 0.05f * dt);
    }
}

void SelfCollisionPart::Remap(const engine::CloneMap& map) {
    map.Remap(collider);
    for (auto& part : activeCollisions) map.Remap(part);
}

void SelfCollisionSolver::Start() {
    if (leftArmCCD) leftArmCCD->positionWeight = 1;
    if (rightArmCCD) rightArmCCD->positionWeight = 1;
}

void SelfCollisionSolver::LateUpdate() {
    leftHandSolveValue = Strongest(HandParts, [](const SelfCollisionPart& p) { return p.type == Type::LArm; });
    rightHandSolveValue = Strongest(HandParts, [](const SelfCollisionPart& p) { return p.type != Type::LArm; });
    SetFirstTwoWeights(leftArmCCD.get(), Clamp01(leftHandSolveValue));
    SetFirstTwoWeights(rightArmCCD.get(), Clamp01(rightHandSolveValue));
}

void SelfCollisionSolver::SolveLegs() {
    leftLegSolveValue = Strongest(LegsParts, [](const SelfCollisionPart& p) { return p.type == Type::LLeg; });
    rightLegSolveValue = Strongest(LegsParts, [](const SelfCollisionPart& p) { return p.type != Type::LLeg; });
    TurnAboutZ(leftLegSolvingBone.get(), -30 * Clamp01(leftLegSolveValue));
    TurnAboutZ(rightLegSolvingBone.get(), 30 * Clamp01(rightLegSolveValue));
}

void SelfCollisionSolver::Remap(const engine::CloneMap& map) {
    map.Remap(leftArmCCD);
    map.Remap(rightArmCCD);
    map.Remap(leftLegSolvingBone);
    map.Remap(rightLegSolvingBone);
    for (auto& part : HandParts) map.Remap(part);
    for (auto& part : LegsParts) map.Remap(part);
}

}  // namespace Velmorant::Avatars
