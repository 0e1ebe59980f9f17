/*
 * Ties the bones of a hair style or accessory to face points and gives its meshes a material of
 * their own. Init comes first: it settles the root and renderers, copies the materials and looks
 * up one bone per map entry. UpdateBones then pairs points and bones purely by index, so the
 * points must come in the order of the map. The copied materials belong to the component and go
 * with it in OnDestroy.
 */
#include "avatars/head/ar_face_accesories_bones_controller.h"

#include <functional>

#include "engine/core/asset.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/material.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace Velmorant::Avatars {

void ARFaceAccesoriesBonesController::Init(const AccBoneMapping& map, bool mirrored) {
    // Renderers are gathered only when no root was set; with one set, smr is used as it stands,
    // including on a second Init.
    if (!rootBone) {
        rootBone = &transform();
        smr.clear();
        for (auto* renderer : gameObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>(false))
            smr.emplace_back(renderer);
    }
    isMirrored = mirrored;
    PrepareMaterial();
    LoadMapping(map);
    loaded = true;
}

void ARFaceAccesoriesBonesController::PrepareMaterial() {
    if (MaterialByMesh) {
        // cMat is not made on this path, so SetColor finds nothing to tint.
        for (const auto& renderer : smr) {
            if (!renderer || !renderer->sharedMaterial()) continue;
            auto& copy = engine::AssetStore::Create<engine::Material>(*renderer->sharedMaterial());
            meshMaterials_.emplace_back(&copy);
            renderer->SetSharedMaterial(&copy);
        }
        return;
    }
    engine::Material* first = nullptr;
    // The first material found stands for all: each renderer gets the same copy of it, even if its
    // own material was different, so one SetColor reaches the whole accessory.
    for (const auto& renderer : smr)
        if (renderer && (first = renderer->sharedMaterial())) break;
    if (!first) return;
    if (cMat) engine::Object::Destroy(cMat.get());
    cMat = &engine::AssetStore::Create<engine::Material>(*first);
    for (const auto& renderer : smr)
        if (renderer) renderer->SetSharedMaterial(cMat.get());
}

void ARFaceAccesoriesBonesController::LoadMapping(const AccBoneMapping& map) {
    // Starts with every entry null, so a name that matches nothing leaves a gap that UpdateBones
    // steps over.
    accBones.assign(map.mapping.size(), nullptr);
    // Depth first under the root (itself excluded); the last of equal names wins.
    std::function<void(engine::Transform&)> visit = [&](engine::Transform& node) {
        for (int c = 0; c < node.childCount(); ++c) {
            engine::Transform& child = *node.GetChild(c);
            // Leaving here also skips everything below an inactive object.
            if (!child.gameObject().activeInHierarchy()) continue;
            // The search does not stop at a match, because several entries may name the same bone.
            for (size_t i = 0; i < map.mapping.size(); ++i)
                if (child.gameObject().name() == map.mapping[i].bone) accBones[i] = &child;
            visit(child);
        }
    };
    if (rootBone) visit(*rootBone);
}

void ARFaceAccesoriesBonesController::UpdateBones(const std::vector<BoneEntityVirtual>& points,
                                                  const engine::Quaternion& rotation) {
    if (!loaded) return;
    for (size_t i = 0; i < points.size() && i < accBones.size(); ++i) {
        engine::Transform* bone = accBones[i].get();
        // A bone without a match or a valid point keeps its last pose; the others still move.
        if (!bone || !points[i].valid) continue;
        bone->SetPositionAndRotation(points[i].pos, rotation);
        // The turn comes after the pose is set, as setting the rotation would wipe it out. Since
        // the pose is set afresh on each call, the half turns do not add up.
        if (isMirrored) bone->Rotate({0, 180, 0});
    }
}

void ARFaceAccesoriesBonesController::SetColor(const engine::Color& color) {
    if (cMat) cMat->SetColor(color);
}

std::unique_ptr<engine::Component> ARFaceAccesoriesBonesController::Clone() const {
    auto copy = CloneAs<ARFaceAccesoriesBonesController>();
    auto& follower = static_cast<ARFaceAccesoriesBonesController&>(*copy);
    // Dropping the references keeps the copy's OnDestroy from destroying materials that the
    // original owns.
    follower.cMat = nullptr;
    follower.meshMaterials_.clear();
    return copy;
}

void ARFaceAccesoriesBonesController::Remap(const engine::CloneMap& map) {
    // Without this the copy would go on moving the original's bones and renderers.
    map.Remap(rootBone);
    for (auto& renderer : smr) map.Remap(renderer);
    for (auto& bone : accBones) map.Remap(bone);
}

void ARFaceAccesoriesBonesController::OnDestroy() {
    if (cMat) engine::Object::Destroy(cMat.get());
    cMat = nullptr;
    for (const auto& copy : meshMaterials_)
        if (copy) engine::Object::Destroy(copy.get());
    meshMaterials_.clear();
}

}  // namespace Velmorant::Avatars
