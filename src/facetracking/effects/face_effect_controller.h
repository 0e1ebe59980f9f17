/*
 * Declares a component that holds the conditions, delays and on/off state of one effect, and a
 * small one that removes its own object after a wait. The first is driven by events between enable
 * and disable, the second by a single routine.
 */
#pragma once
// Watches a face's action units and fires an effect while all its conditions hold.

#include <vector>

#include "engine/core/component.h"
#include "facetracking/effects/effect_activator.h"
#include "facetracking/effects/face_action_types.h"

namespace FaceTracker {

class FaceActionUnitsController;

class FaceEffectController : public engine::Component {
public:
    // Marks that no deactivation count is running. Real counts start at 0 and grow, so they cannot
    // meet this value.
    static constexpr float NoCount = -1000;

    std::vector<FaceAnimationAction> FaceActions;  // all must hold
    float activationDelay = 0;
    float deactivationDelay = 0;
    float timePassed = NoCount;
    EffectActivator Effect;
    bool initial = true;

    bool IsActivated() const { return isActivated_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    std::unique_ptr<Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;

private:
    void Subscribe();
    engine::Routine SubscribeAfterDelay();
    void OnTrackerUpdate();
    void OnArkitUpdate(float mouthOpen, float blink, float frown, float smile, float browsUp);
    void Step(bool allHold);
    bool TrackerConditionsHold();
    void DeactivateEffect();

    bool isActivated_ = false;
    // True only while both handlers are attached, so OnDisable removes just what Subscribe added.
    bool subscribed_ = false;
    engine::RoutineHandle delay_;
    engine::Ref<FaceActionUnitsController> units_;
};

// Destroys its object a while after it starts.
class DestroyAfterDelay : public engine::Component {
public:
    float DeactivateAfterTime = 2;
    void Start() override { DestroyAfter(DeactivateAfterTime); }
    // Each call starts a separate wait and the shortest one wins, so a longer time cannot extend
    // the wait begun by Start.
    void DestroyAfter(float seconds) { StartRoutine(DestroyLater(seconds)); }
    std::unique_ptr<Component> Clone() const override { return CloneAs<DestroyAfterDelay>(); }

private:
    engine::Routine DestroyLater(float seconds);
};

}  // namespace FaceTracker
