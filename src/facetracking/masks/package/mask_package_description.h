#pragma once
// The checked form of a mask package's description: what the checker hands the builder.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/gfx/particle_system.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "facetracking/effects/face_effect_controller.h"

namespace FaceTracker::package {

// A refusal on its way out of the checks.
struct Refusal {
    std::string object, field, message;
};

// ---- the checked description ----
struct EffectDescription {
    EffectType type = EffectType::None;
    std::string target;  // path below the root
    std::string triggerActivate, triggerDeactivate;
    float waitBeforeDeactivate = 0;
};
struct ComponentDescription {
    std::string type;
    std::string field;  // "components[i]", for messages
    // FaceMesh
    std::vector<uint8_t> png;
    std::string pngName;
    engine::Color color = engine::Color::white;
    // Model
    std::filesystem::path model;
    std::string modelName;
    // MaskAnchor
    int vertex = -1;
    // FaceEffectController
    std::vector<FaceAnimationAction> conditions;
    float activationDelay = 0, deactivationDelay = 0;
    EffectDescription effect;
    // ParticleSystem
    engine::ParticleSystem::MainModule particles;
    // ParticleRotator
    float landscapeLeftAngle = 90, landscapeRightAngle = -90;
    // AudioSource
    std::string clip;
    bool loop = false, playOnAwake = true;
    float volume = 1;
};
struct ObjectDescription {
    std::string name, path;
    bool active = true;
    engine::Vector3 position, rotation, scale{1, 1, 1};
    std::vector<ComponentDescription> components;
    std::vector<ObjectDescription> children;
    bool Has(const std::string& type) const {
        for (const auto& c : components)
            if (c.type == type) return true;
        return false;
    }
};

}  // namespace FaceTracker::package
