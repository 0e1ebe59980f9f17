#pragma once
// On an avatar's stage object: plays recorded animation pairs (body ".vlanim", face ".vlfanim")
// by id from the local content store as looping clips of the legacy player on the body holder and
// on the head; -1 plays the idle pair of the package.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "arworld/avatar_hand_over.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Animation;
class AnimationClip;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars {

class AnimarotOverider;
class AvatarBody;
class FaceAnimationLoader;

class AvatarController : public ARTracking::AvatarMarker {
public:
    static constexpr int64_t kIdleAnimation = -1;

    engine::Ref<AvatarBody> avatarBody;  // its holder object receives the player
    engine::Ref<engine::Transform> root, hips;
    engine::Ref<FaceAnimationLoader> faceAnimationLoader;
    engine::Ref<engine::Animation> animation;
    std::vector<engine::Ref<engine::AnimationClip>> clips;  // owned
    float hipsHeight = 0;
    std::vector<engine::Ref<engine::AnimationClip>> extraAnims;  // blended over every animation
    engine::Ref<AnimarotOverider> overider;

    // False, logged, when the pair is not stored or does not read.
    bool SetAnimationByID(int64_t id, const std::vector<std::string>* correctiveBases,
                          const std::vector<float>* correctiveWeights, float blendshapeScale);
    bool LoadAnimation(const std::array<std::filesystem::path, 2>& paths, const std::vector<std::string>* correctiveBases,
                       const std::vector<float>* correctiveWeights, float blendshapeScale);
    // Replaces the body player by one playing `clip` as "Loaded" at speed 2, plus the extra clips.
    void SetAnimation(engine::AnimationClip& clip);
    // Plays a body recording through the AnimarotOverider of this object (taken on first use).
    bool SetAnimation(const std::filesystem::path& bodyRecording);
    void DestroyAnimations();
    void DestroyAvatar();
    void ShowAvatar(bool show);
    // Moves the parent object there, turned about the vertical axis to the yaw of the object
    // named "ARCamera" (none: rotation kept).
    void PlaceAvatar(float x, float y, float z);

    // The idle pair in the store, copied from the package's streaming assets when missing or when
    // the copy does not decode. Empty entries when no copy could be made.
    static std::array<std::filesystem::path, 2> IdlePaths();

    void OnDestroy() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<AvatarController>(); }
    std::string typeName() const override { return "AvatarController"; }

private:
    // A fresh legacy player on the body holder, the previous one destroyed at once.
    engine::Animation& ReplacePlayer();
    void AddExtras(engine::Animation& player);
};

}  // namespace Velmorant::Avatars
