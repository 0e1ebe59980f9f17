#pragma once
// Keeps a foot on the floor: every frame after animation the leg solver's target goes to the floor
// under (or over) the toe and the solver's position weight follows the toe's height above it.

#include "engine/anim/ik_constraints.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace Velmorant::Avatars {

class LegIKControllerLegacy : public engine::Component {
public:
    engine::Ref<engine::Transform> LegTarget;
    engine::Ref<engine::TwoBoneIKConstraint> constraint;
    float yOffset = 0;  // the target's height above the floor

    bool hit = false;
    bool under = false;  // the toe is below the floor
    float d = 0;         // the toe's distance to the floor, less yOffset
    float targetRotationOffset = 0;  // degrees: the toe's world angle about x when it started

    // The leg solver's position weight for a toe `distance` above the floor (or below it).
    static float PositionWeight(float distance, bool below);

    void Start() override;
    void LateUpdate() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<LegIKControllerLegacy>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "LegIKControllerLegacy"; }
};

}  // namespace Velmorant::Avatars
