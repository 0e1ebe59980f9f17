/*
 * Switches one configured effect on and off, with an optional minimum time between the two.
 * Activation performs the effect and may start a timed wait on the shared coroutine runner. A
 * deactivation that arrives during the wait is only remembered, and the routine carries it out
 * when the time is up. Two flags and the routine handle hold this state, and they belong to one
 * record and are not copied with its settings.
 */
#include "facetracking/effects/effect_activator.h"

#include <stdexcept>

#include "engine/anim/animator.h"
#include "engine/anim/audio_source.h"
#include "engine/core/log.h"
#include "engine/gfx/particle_system.h"
#include "ui/core/coroutine_executor.h"

using engine::Log;

namespace FaceTracker {

// Copies the settings only. A wait routine is bound to the record that started it, so the new
// record begins with no wait and no handle to the other's routine.
EffectActivator::EffectActivator(const EffectActivator& other)
    : Effect(other.Effect),
      Type(other.Type),
      animationTriggerActivate(other.animationTriggerActivate),
      animationTriggerDeactivate(other.animationTriggerDeactivate),
      shouldWaitBeforeDeactivate(other.shouldWaitBeforeDeactivate),
      waitBeforeDeactivateDelay(other.waitBeforeDeactivateDelay),
      blockingObject(other.blockingObject),
      activateAction(other.activateAction),
      deactivateAction(other.deactivateAction),
      forLayer(other.forLayer) {}

EffectActivator& EffectActivator::operator=(const EffectActivator& other) {
    if (this != &other) {
        // The running wait was started under the old settings; left alive, it could later
        // deactivate the newly assigned effect.
        CancelWait();
        EffectActivator copy(other);
        Effect = copy.Effect;
        Type = copy.Type;
        animationTriggerActivate = copy.animationTriggerActivate;
        animationTriggerDeactivate = copy.animationTriggerDeactivate;
        shouldWaitBeforeDeactivate = copy.shouldWaitBeforeDeactivate;
        waitBeforeDeactivateDelay = copy.waitBeforeDeactivateDelay;
        blockingObject = copy.blockingObject;
        activateAction = copy.activateAction;
        deactivateAction = copy.deactivateAction;
        forLayer = copy.forLayer;
    }
    return *this;
}

// The wait runs on the shared runner and refers to this record, so it ends with it.
EffectActivator::~EffectActivator() { CancelWait(); }

void EffectActivator::CancelWait() {
    if (waitHandle_.running())
        if (auto* executor = Executor::CoroutineExecutor::Instance()) executor->Stop(waitHandle_);
    // The state is reset even when there is no runner left to stop the routine on.
    waitHandle_ = {};
    waiting_ = false;
}

bool EffectActivator::Activate(engine::GameObject& host) {
    Log::Info("ACtivate called");
    // A new activation revokes a deactivation that was held back during the wait.
    needDeactivate_ = false;
    if (blockingObject && blockingObject->activeInHierarchy()) return false;
    // The effect is still on, so it is not performed again; just the wait starts over. With a
    // delay of 2 seconds, calls at 0 and 1.5 let it end at 3.5.
    if (waiting_) {
        CancelWait();
        StartWait();
        return true;
    }
    engine::GameObject* effect = Effect.get();
    switch (Type) {
        case EffectType::None: break;
        case EffectType::ActivateObject:
            if (effect) effect->SetActive(true);
            break;
        case EffectType::StartParticle:
            if (auto* ps = effect ? effect->GetComponent<engine::ParticleSystem>() : nullptr)
                ps->Play();
            else
                Log::Error("Can't find Particle component!");
            break;
        case EffectType::StartAudio:
            if (auto* audio = effect ? effect->GetComponent<engine::AudioSource>() : nullptr)
                audio->Play();
            else
                Log::Error("Can't find AudioSource component!");
            break;
        case EffectType::AnimationTrigger:
            if (auto* animator = effect ? effect->GetComponent<engine::Animator>() : nullptr)
                animator->SetTrigger(animationTriggerActivate);
            else
                Log::Error("Can't find Animator component!");
            break;
        case EffectType::Prefab:
            if (effect) {
                // Each activation adds another copy under the host. The prefab's world position
                // and rotation serve as the copy's local offset from the host.
                auto& copy = engine::GameObject::Instantiate(*effect, &host.transform());
                copy.transform().SetLocalPosition(effect->transform().position());
                copy.transform().SetLocalRotation(effect->transform().rotation());
                // A copy without a particle system is left as it is.
                if (auto* ps = copy.GetComponentInChildren<engine::ParticleSystem>()) ps->Play();
            }
            break;
        case EffectType::LayerCallback:
            // Calling an empty std::function would throw, so an unset callback is skipped.
            if (activateAction) activateAction(forLayer);
            break;
        default: throw std::invalid_argument("unknown effect type");
    }
    if (shouldWaitBeforeDeactivate) StartWait();
    return true;
}

void EffectActivator::StartWait() {
    auto* executor = Executor::CoroutineExecutor::Instance();
    // Without a runner no wait begins, and a later Deactivate acts at once.
    if (!executor) return;
    waiting_ = true;
    waitHandle_ = executor->Execute(WaitBeforeDeactivate());
}

engine::Routine EffectActivator::WaitBeforeDeactivate() {
    co_await engine::WaitForSeconds(waitBeforeDeactivateDelay);
    // This has to be cleared before Deactivate runs, which would otherwise just record the request
    // again.
    waiting_ = false;
    if (needDeactivate_) {
        // The routine is still executing here. Dropping its handle keeps a callback that cancels,
        // reassigns or destroys this record from stopping the routine from within itself.
        waitHandle_ = {};
        Deactivate();
    }
}

void EffectActivator::Deactivate() {
    if (waiting_) {
        needDeactivate_ = true;
        return;
    }
    engine::GameObject* effect = Effect.get();
    switch (Type) {
        case EffectType::ActivateObject:
            if (effect) effect->SetActive(false);
            break;
        case EffectType::StartParticle:
            if (auto* ps = effect ? effect->GetComponent<engine::ParticleSystem>() : nullptr)
                ps->Stop();
            else
                Log::Error("Can't find Particle component!");
            break;
        case EffectType::AnimationTrigger:
            if (auto* animator = effect ? effect->GetComponent<engine::Animator>() : nullptr)
                animator->SetTrigger(animationTriggerDeactivate);
            else
                Log::Error("Can't find Animator component!");
            break;
        case EffectType::LayerCallback:
            if (deactivateAction) deactivateAction(forLayer);
            break;
        // Nothing is undone for these: started audio plays on, and prefab copies stay because no
        // reference to them is kept.
        case EffectType::None:
        case EffectType::StartAudio:
        case EffectType::Prefab: break;
        default: throw std::invalid_argument("unknown effect type");
    }
}

}  // namespace FaceTracker
