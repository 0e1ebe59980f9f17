#pragma once
// Animator stand-in: records the states it is asked to play, as far as the application calls it.
// With a controller it samples the controller's first clip (after overrides) each frame, at the
// clip's wrap mode.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"

namespace engine {

// The clips of a state-machine player.
class RuntimeAnimatorController : public Asset {
public:
    using Asset::Asset;
    std::vector<Ref<AnimationClip>> clips;
    // The clips as played: an override controller's replacements applied.
    virtual std::vector<Ref<AnimationClip>> animationClips() const { return clips; }
};

// Plays its base controller with some clips replaced.
class AnimatorOverrideController : public RuntimeAnimatorController {
public:
    explicit AnimatorOverrideController(RuntimeAnimatorController* base = nullptr)
        : RuntimeAnimatorController("AnimatorOverrideController"), runtimeAnimatorController(base) {}
    Ref<RuntimeAnimatorController> runtimeAnimatorController;  // the base
    // Plays `replacement` wherever the base plays `original` (none: the original again).
    void SetOverride(AnimationClip* original, AnimationClip* replacement);
    std::vector<Ref<AnimationClip>> animationClips() const override;

private:
    std::vector<std::pair<Ref<AnimationClip>, Ref<AnimationClip>>> overrides_;
};

class Animator : public Component {
public:
    void Play(const std::string& stateName) { played.push_back(stateName); }
    // Set triggers stay pending until reset; every set is also recorded in `triggers`.
    void SetTrigger(const std::string& name) {
        triggers.push_back(name);
        pending.insert(name);
    }
    void ResetTrigger(const std::string& name) { pending.erase(name); }
    bool GetTrigger(const std::string& name) const { return pending.count(name) > 0; }
    void SetBool(const std::string& name, bool value) { lastBool = {name, value}; }
    const std::string& currentState() const {
        static const std::string none;
        return played.empty() ? none : played.back();
    }

    std::vector<std::string> played;
    std::vector<std::string> triggers;
    std::set<std::string> pending;
    std::pair<std::string, bool> lastBool;
    Ref<RuntimeAnimatorController> runtimeAnimatorController;
    float time = 0;  // seconds the first clip has played

    void Update() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<Animator>(); }
};

}  // namespace engine
