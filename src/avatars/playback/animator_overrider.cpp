/*
 * Replaces the first clip of the object's state-machine controller with one made from a body
 * recording, through an override controller laid over the base. Everything that can be refused is
 * checked before the swap, so a false result leaves the current controller playing. The component
 * holds one override controller and one clip, and frees them at the next successful swap or when
 * it is destroyed.
 */
#include "avatars/playback/animator_overrider.h"

#include "avatars/animation/animation_loader.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Velmorant::Avatars {

bool AnimarotOverider::OverrideAnimation(const std::filesystem::path& path) {
    animator = gameObject().GetComponent<engine::Animator>();
    if (!animator || !animator->runtimeAnimatorController) {
        engine::Log::Error("AnimarotOverider: no animator with a controller on " + gameObject().name());
        return false;
    }
    // A new override over the current controller, or over its base when the current one is ours.
    engine::RuntimeAnimatorController* base = animator->runtimeAnimatorController.get();
    // Building on our own override would leave the new controller resting on one that Release
    // destroys below.
    if (base == overrideController.get()) base = overrideController->runtimeAnimatorController.get();
    const auto clips = base ? base->animationClips() : std::vector<engine::Ref<engine::AnimationClip>>{};
    if (clips.empty() || !clips.front()) {
        engine::Log::Error("AnimarotOverider: the controller of " + gameObject().name() + " has no clip");
        return false;
    }
    std::string error;
    auto body = VLAnimations::AnimationLoader::LoadAnimation(path, &error);
    if (!body) {
        engine::Log::Error(error.empty() ? "AnimarotOverider: " + path.filename().string() + " holds no body recording"
                                         : error);
        return false;
    }
    // Hips at y 1.45 over a root at 0.5 give 0.95; with either bone unset the height is 0.
    const float hipsHeight = HipsBone && RootBone ? HipsBone->position().y - RootBone->position().y : 0;
    engine::Ref<engine::AnimationClip> clip = body->GetClip(clips.front().get(), true, false, hipsHeight);
    if (!clip) return false;
    clip->legacy = false;
    clip->wrapMode = engine::WrapMode::Loop;

    auto& controller = engine::AssetStore::Create<engine::AnimatorOverrideController>(base);
    controller.SetOverride(clips.front().get(), clip.get());
    animator->runtimeAnimatorController = &controller;
    animator->time = 0;
    // The members still name the previous pair here. Release has to run after the animator has
    // left the old controller and before the new pair is stored, or it would destroy what now
    // plays.
    Release();
    overrideController = &controller;
    overrideClip = clip;
    return true;
}

void AnimarotOverider::Release() {
    if (overrideController) engine::Object::DestroyImmediate(overrideController.get());
    if (overrideClip) engine::Object::DestroyImmediate(overrideClip.get());
}

void AnimarotOverider::OnDestroy() { Release(); }

}  // namespace Velmorant::Avatars
