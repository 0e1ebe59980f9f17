/*
 * Picks the clips a controller plays and samples the first one onto the object each frame. The
 * states and triggers recorded on the Animator have no influence on this; only the controller, the
 * clip and the accumulated time do.
 */
#include "engine/anim/animator.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace engine {

void AnimatorOverrideController::SetOverride(AnimationClip* original, AnimationClip* replacement) {
    for (auto& [from, to] : overrides_) {
        if (from.get() == original) {
            to = replacement;
            return;
        }
    }
    overrides_.emplace_back(original, replacement);
}

std::vector<Ref<AnimationClip>> AnimatorOverrideController::animationClips() const {
    // The base is asked through the virtual call, so when it is itself an override controller its
    // replacements are applied first.
    std::vector<Ref<AnimationClip>> played = runtimeAnimatorController ? runtimeAnimatorController->animationClips()
                                                                       : std::vector<Ref<AnimationClip>>{};
    for (auto& clip : played)
        for (const auto& [from, to] : overrides_)
            if (clip.get() == from.get() && to) clip = to;
    return played;
}

void Animator::Update() {
    if (!runtimeAnimatorController) return;
    const std::vector<Ref<AnimationClip>> clips = runtimeAnimatorController->animationClips();
    if (clips.empty() || !clips.front()) return;
    AnimationClip& clip = *clips.front();
    time += static_cast<float>(Time::deltaTime());
    const float length = clip.length();
    float t = time;
    switch (clip.wrapMode) {
        case WrapMode::Loop: t = length > 0 ? Mathf::Repeat(t, length) : 0; break;
        case WrapMode::PingPong: t = length > 0 ? Mathf::PingPong(t, length) : 0; break;
        // Other modes hold the last pose: the time keeps growing and the clip is still sampled
        // each frame, so changes made elsewhere to its bound properties are overwritten.
        default: t = Mathf::Clamp(t, 0.0f, length); break;
    }
    clip.SampleAnimation(gameObject(), t);
}

}  // namespace engine
