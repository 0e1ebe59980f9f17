#pragma once
// Which of a stored 3D sticker's clips plays: the last clip named `animation` when that name is
// given (the mask builder's anchor preview), else the last one named `selectedAnim`, else the
// first. Names are compared exactly. Null only without clips.

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/object.h"

namespace Sticker3D {

engine::AnimationClip* ChooseClip(const std::vector<engine::Ref<engine::AnimationClip>>& clips,
                                  const std::string& selectedAnim, const std::string& animation = "");

}  // namespace Sticker3D
