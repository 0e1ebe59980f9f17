#pragma once
// Keeps a particle system's start rotation upright on screen as the device turns.

#include "ui/layout/orientation_notifier.h"
#include "engine/core/component.h"
#include "engine/gfx/particle_system.h"

namespace FaceTracker {

class ParticleRotator : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> effectParticle;
    float landscapeLeftAngle = 90;
    float landscapeRightAngle = -90;
    VisageDeviceOrientation currentOrientation = VisageDeviceOrientation::Portrait;
    engine::Vector3 startRotation;  // radians

    void Awake() override;
    void Update() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<ParticleRotator>(); }
    void Remap(const engine::CloneMap& map) override { map.Remap(effectParticle); }
};

}  // namespace FaceTracker
