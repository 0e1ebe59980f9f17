/*
 * Picks a clip by trying two names in order of priority and then taking the first non-null clip.
 */
#include "sticker3d/clip_choice.h"

namespace Sticker3D {
namespace {

// An empty name matches nothing, so an unset choice does not select an unnamed clip. The loop runs
// to the end so that the last of several clips with the same name wins.
engine::AnimationClip* LastNamed(const std::vector<engine::Ref<engine::AnimationClip>>& clips,
                                 const std::string& name) {
    engine::AnimationClip* found = nullptr;
    if (name.empty()) return found;
    for (const auto& clip : clips)
        if (clip && clip->name() == name) found = clip.get();
    return found;
}

}  // namespace

engine::AnimationClip* ChooseClip(const std::vector<engine::Ref<engine::AnimationClip>>& clips,
                                  const std::string& selectedAnim, const std::string& animation) {
    if (auto* clip = LastNamed(clips, animation)) return clip;
    if (auto* clip = LastNamed(clips, selectedAnim)) return clip;
    for (const auto& clip : clips)
        if (clip) return clip.get();
    return nullptr;
}

}  // namespace Sticker3D
