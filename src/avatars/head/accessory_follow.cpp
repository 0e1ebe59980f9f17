/*
 * Sets up one item's bone follower and hands it to the head's virtual bones, reusing a follower
 * already on the item.
 */
#include "avatars/head/accessory_follow.h"

#include "avatars/head/ar_face_accesories_bones_controller.h"
#include "avatars/head/virtual_bones.h"
#include "engine/core/game_object.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace Velmorant::Avatars {

ARFaceAccesoriesBonesController& FollowHead(engine::GameObject& item, VirtualBones* bones, const engine::Color& tint,
                                            bool mirrored, HeadItem kind) {
    auto* existing = item.GetComponent<ARFaceAccesoriesBonesController>();
    auto& follower = existing ? *existing : item.AddComponent<ARFaceAccesoriesBonesController>();
    // Without virtual bones or a mapping, the follower starts with an empty map. Init comes before
    // SetColor because the tint goes to the material copy that the follower owns only after Init.
    follower.Init(bones && bones->GetMapping() ? *bones->GetMapping() : AccBoneMapping{}, mirrored);
    follower.SetColor(tint);
    if (bones) {
        if (kind == HeadItem::Hair) bones->AddHair(follower);
        else bones->AddMorphAccessorie(follower);
    }
    item.transform().SetLocalRotation(engine::Quaternion::identity);
    // Includes renderers on inactive objects, so parts switched on later are covered too.
    for (auto* renderer : item.GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        renderer->updateWhenOffscreen = true;
    return follower;
}

}  // namespace Velmorant::Avatars
