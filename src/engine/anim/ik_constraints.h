#pragma once
// Inverse-kinematics constraints that correct a pose after animation. Every enabled constraint on
// an active object is solved once a frame after LateUpdate (weights set there apply that frame)
// and before any camera draws, in creation order. Each keeps what its last solve was asked.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

// What a constraint's last solve was given (weights as clamped to 0..1).
struct IKSolveRecord {
    int solves = 0;
    Vector3 targetPosition;
    Quaternion targetRotation = Quaternion::identity;
    float positionWeight = 0;
    float rotationWeight = 0;
};

// Upper leg, leg and foot bend so the toe reaches the target: the position weight blends the toe
// from its animated place to the target; the foot keeps its animated world rotation, turned
// towards the target's by the rotation weight (the toe keeps its place on the foot). A straight chain bends with the foot going back
// (against the upper leg's forward); a target out of reach stretches the chain towards it.
class TwoBoneIKConstraint : public Component {
public:
    Ref<Transform> upperLeg, leg, foot, toe, target;
    float positionWeight = 1;
    float rotationWeight = 1;

    Transform* Toe() const { return toe.get(); }
    const IKSolveRecord& lastSolve() const { return record_; }

    void Solve();
    void Awake() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<TwoBoneIKConstraint>(); }
    void Remap(const CloneMap& map) override;
    std::string typeName() const override { return "TwoBoneIKConstraint"; }

private:
    IKSolveRecord record_;
};

// Cyclic coordinate descent: each bone from the tip's parent back to the root turns so the tip
// points at the target, by its own weight times the position weight.
class ChainIKConstraint : public Component {
public:
    std::vector<Ref<Transform>> chain;  // root first; the last is the tip that reaches
    std::vector<float> weights;         // per bone of the chain, 0..1; a missing entry is 1
    Ref<Transform> target;
    float positionWeight = 1;
    int iterations = 10;
    float tolerance = 0.001f;

    // The weight of chain bone `index`, clamped; set grows the list as needed.
    float Weight(size_t index) const;
    void SetWeight(size_t index, float weight);
    const IKSolveRecord& lastSolve() const { return record_; }

    void Solve();
    void Awake() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<ChainIKConstraint>(); }
    void Remap(const CloneMap& map) override;
    std::string typeName() const override { return "ChainIKConstraint"; }

private:
    IKSolveRecord record_;
};

// Solves every live, enabled, active constraint once (the per-frame pass calls it).
void SolveIKConstraints();

}  // namespace engine
