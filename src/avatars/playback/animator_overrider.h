#pragma once
// Plays a body recording through the state-machine player of its object: the controller's first
// clip is overridden by the recording's clip.

#include <filesystem>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class AnimatorOverrideController;
class AnimationClip;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars {

class AnimarotOverider : public engine::Component {
public:
    engine::Ref<engine::Transform> RootBone, HipsBone;  // scene settings

    // False, logged, without a player and controller on this object or when the file does not read.
    bool OverrideAnimation(const std::filesystem::path& path);

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AnimatorOverrideController> overrideController;  // owned
    engine::Ref<engine::AnimationClip> overrideClip;                     // owned

    void OnDestroy() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<AnimarotOverider>(); }
    std::string typeName() const override { return "AnimarotOverider"; }

private:
    void Release();
};

}  // namespace Velmorant::Avatars
