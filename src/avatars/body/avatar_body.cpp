/*
 * Finds a body's bones by name and keeps them for the getters. Each bone getter runs MapBody
 * first, so callers need no set-up call. Once mapping has succeeded the bones are not searched
 * again, and one that was missing then stays null; FindBone searches afresh on each call.
 */
#include "avatars/body/avatar_body.h"

#include "avatars/body/bone_tools.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Velmorant::Avatars {

void AvatarBody::MapBody() {
    if (mapped) return;
    engine::Transform* found = BoneTools::FindBoneInChildren(transform(), "root");
    // Leaving before `mapped` is set lets a later call try again, once a root exists.
    if (!found) return;
    root = found;
    hips = BoneTools::FindBoneInChildren(transform(), "hips");
    headBone = BoneTools::FindBoneInChildren(*found, "head");
    spineBone = BoneTools::FindBoneInChildren(*found, "spine7");
    neckBone = BoneTools::FindBoneInChildren(*found, "neck1");
    engine::Transform* plug = BoneTools::FindBoneInChildren(*found, "neck_plug");
    if (!plug) plug = BoneTools::FindBoneInChildren(*found, "rerudo_spine_3");
    neckPlug = plug;
    // Mapping also changes the pose: the plug's local rotation is reset this one time.
    if (plug) plug->SetLocalEulerAngles({0, 0, 0});
    mapped = true;
}

engine::Transform* AvatarBody::GetRoot() { return MapBody(), root.get(); }
engine::Transform* AvatarBody::GetHips() { return MapBody(), hips.get(); }
engine::Transform* AvatarBody::GetHead() { return MapBody(), headBone.get(); }
engine::Transform* AvatarBody::GetNeck() { return MapBody(), neckBone.get(); }
engine::Transform* AvatarBody::GetSpine() { return MapBody(), spineBone.get(); }
engine::Transform* AvatarBody::GetNeckPlug() { return MapBody(), neckPlug.get(); }

engine::Transform* AvatarBody::FindBone(std::string_view key) { return BoneTools::FindBoneInChildren(transform(), key); }

}  // namespace Velmorant::Avatars
