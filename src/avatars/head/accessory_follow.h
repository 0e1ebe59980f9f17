#pragma once
// Puts a hair style or accessory, already placed under its head, on that head's virtual bones:
// its bone follower tied by the head's bone map, tinted, registered as hair or as a morph
// accessory, turned back to the head's rotation and deformed for any camera.

#include "engine/math/color.h"

namespace engine {
class GameObject;
}

namespace Velmorant::Avatars {

class ARFaceAccesoriesBonesController;
class VirtualBones;

enum class HeadItem { Hair, MorphAccessory };

ARFaceAccesoriesBonesController& FollowHead(engine::GameObject& item, VirtualBones* bones, const engine::Color& tint,
                                            bool mirrored, HeadItem kind);

}  // namespace Velmorant::Avatars
