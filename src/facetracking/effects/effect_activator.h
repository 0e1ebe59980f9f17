#pragma once
// Performs and undoes one expression effect.

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace FaceTracker {

enum class EffectType {
    None = 0,
    ActivateObject = 1,
    StartParticle = 2,
    StartAudio = 3,
    AnimationTrigger = 4,
    Prefab = 5,
    LayerCallback = 6,
};

class EffectActivator {
public:
    engine::Ref<engine::GameObject> Effect;
    EffectType Type = EffectType::None;
    std::string animationTriggerActivate;
    std::string animationTriggerDeactivate;
    bool shouldWaitBeforeDeactivate = false;
    float waitBeforeDeactivateDelay = 0;
    // While it is active in the scene, activation is refused.
    engine::Ref<engine::GameObject> blockingObject;
    std::function<void(int)> activateAction;
    std::function<void(int)> deactivateAction;
    int forLayer = 0;

    EffectActivator() = default;
    EffectActivator(const EffectActivator& other);
    EffectActivator& operator=(const EffectActivator& other);
    ~EffectActivator();

    // Performs the effect for the host; whether it counts as activated.
    bool Activate(engine::GameObject& host);
    void Deactivate();
    // Ends a running deactivation wait without acting (its effect is going away).
    void CancelWait();

private:
    void StartWait();
    engine::Routine WaitBeforeDeactivate();

    bool needDeactivate_ = false;
    bool waiting_ = false;
    engine::RoutineHandle waitHandle_;
};

}  // namespace FaceTracker
