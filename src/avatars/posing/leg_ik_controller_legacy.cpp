#include "avatars/posing/leg_ik_controller_legacy.h"

#include "engine/core/clone_map.h"
#include "engine/math/mathf.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"

namespace Velmorant::Avatars {
namespace {
constexpr float kReach = 1;  // how far the floor is looked for, down and then up
}  // namespace

float LegIKControllerLegacy::PositionWeight(float distance, bool below) {
    return below ? 0.95f : engine::Mathf::Clamp(1 - 20 * distance, 0.f, 0.8f);
}

void LegIKControllerLegacy::Start() {
    if (engine::Transform* toe = constraint ? constraint->Toe() : nullptr) targetRotationOffset = toe->eulerAngles().x;
}

void LegIKControllerLegacy::LateUpdate() {
    engine::Transform* toe = constraint ? constraint->Toe() : nullptr;
    if (!toe) return;
    hit = false;
    under = false;
    const int floor = engine::LayerMask::GetMask({"Floor"});
    const engine::Vector3 from = toe->position();
    engine::RaycastHit found;
    if (engine::Physics::Raycast(from, engine::Vector3::down, found, kReach, floor)) {
        hit = true;
    } else if (engine::Physics::Raycast(from, engine::Vector3::up, found, kReach, floor)) {
        hit = true;
        under = true;
    }
    if (!hit) return;
    d = engine::Vector3::Distance(from, found.point) - yOffset;
    if (LegTarget) {
        const engine::Vector3 toeAngles = toe->eulerAngles();
        LegTarget->SetPositionAndRotation(found.point + engine::Vector3{0.01f, yOffset, 0},
                                          engine::Quaternion::Euler(targetRotationOffset, toeAngles.y, toeAngles.z));
    }
    constraint->positionWeight = PositionWeight(d, under);
    constraint->rotationWeight = 0;
}

void LegIKControllerLegacy::Remap(const engine::CloneMap& map) {
    map.Remap(LegTarget);
    map.Remap(constraint);
}

}  // namespace Velmorant::Avatars
