/*
 * Keeps hair and accessory bones on the moving face. A stored map names one face vertex per bone,
 * the baked face gives those vertices' world positions, and the registered followers receive them
 * together with the head's turn. The map must be loaded before InitForFace, which builds the point
 * list from it; without a map that list is empty. LateUpdate then drives the rest: it drops dead
 * followers, refreshes the points and passes them on.
 */
#include "avatars/head/virtual_bones.h"

#include <system_error>

#include "avatars/formats/avatar_streams.h"
#include "avatars/formats/working_copy.h"
#include "avatars/head/blendshape_tools.h"
#include "backend/sticker_loading_tool.h"
#include "engine/core/asset.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/paths.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace Velmorant::Avatars {
namespace fs = std::filesystem;

namespace {

std::optional<AccBoneMapping> ReadMapping(const fs::path& path) {
    return LoadAvatarFile(path, classes::kBoneMapping, BoneMappingFromStream, nullptr);
}

}  // namespace

void VirtualBones::Awake() {
    LoadBoneMapping();
}

bool VirtualBones::LoadBoneMapping() {
    // The name becomes part of two file paths, so it is checked before either is built. A refused
    // name leaves an earlier map in place.
    if (!BlendshapeTools::IsPlainName(accMapName)) {
        engine::Log::Error("Bone map: refused the name '" + accMapName + "'");
        return false;
    }
    const std::string file = accMapName + ".abmap";
    const fs::path copy = engine::Paths::persistentDataPath() / file;
    const fs::path package = engine::Paths::streamingAssetsPath() / "HeadModelOffsets" / file;
    std::string error;
    const auto decodes = [](const fs::path& p) { return ReadMapping(p).has_value(); };
    if (!EnsureWorkingCopy(copy, package, decodes, &error)) {
        engine::Log::Error("Bone map " + accMapName + ": " + error);
        std::error_code ec;
        // A failed refresh is not final while a file is still there, and reading goes on with it.
        // True therefore speaks of the file only; accBoneMapping tells whether it decoded.
        if (!fs::exists(copy, ec)) return false;
    }
    accBoneMapping = ReadMapping(copy);
    return true;
}

void VirtualBones::InitForFace(engine::SkinnedMeshRenderer* face, engine::Transform* headBone) {
    faceSkinnedMesh = face;
    headBoneT = headBone;
    // This rotation is the zero that later turns are measured from, so the head should be in the
    // pose the followers were fitted to.
    originalHeadRotation = headBone ? headBone->rotation() : engine::Quaternion::identity;
    InitVirtualBones();
}

bool VirtualBones::InitVirtualBones() {
    virtualBones.clear();
    if (!accBoneMapping) return false;
    virtualBones.reserve(accBoneMapping->mapping.size());
    // Points keep the order of the map, so point i belongs to map entry i. They sit at the origin
    // until the first update.
    for (const MapEntity& entry : accBoneMapping->mapping) virtualBones.push_back({{0, 0, 0}, entry.vertex, true});
    return true;
}

ARFaceAccesoriesBonesController* VirtualBones::GetAttachedHair(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= spawnedAcc.size()) return nullptr;
    return spawnedAcc[static_cast<size_t>(index)].get();
}

void VirtualBones::DestroyAllHair() {
    for (const auto& hair : spawnedAcc) {
        if (!hair) continue;
        // The textures are reached through the hair's transform, so they go before the object is
        // destroyed.
        StickerLoadingTool::recursiveDestroyTextures(hair->transform());
        engine::Object::Destroy(&hair->gameObject());
    }
    spawnedAcc.clear();
}

void VirtualBones::DestroyAllMorphAccessories() {
    for (const auto& accessory : spawnedMorphAcc)
        if (accessory) engine::Object::Destroy(&accessory->gameObject());
    spawnedMorphAcc.clear();
}

void VirtualBones::UpdateVirtualBones() {
    engine::SkinnedMeshRenderer* face = faceSkinnedMesh.get();
    if (!face) return;
    if (!baked_) baked_ = &engine::AssetStore::Create<engine::Mesh>("VirtualBonesFace");
    face->BakeMesh(*baked_, true);
    ++bakes_;
    const auto& vertices = baked_->vertices();
    const engine::Transform& own = face->transform();
    for (BoneEntityVirtual& point : virtualBones) {
        // Checked on every update, since the mesh may have changed: with 500 vertices, 499 is
        // valid while 500 and -1 are not. An invalid point keeps its last position, and only the
        // first one is logged, which spares the log a warning per frame.
        point.valid = point.vertex >= 0 && static_cast<size_t>(point.vertex) < vertices.size();
        if (point.valid) {
            point.pos = own.TransformPoint(vertices[static_cast<size_t>(point.vertex)]);
        } else if (!reportedOutOfRange_) {
            reportedOutOfRange_ = true;
            engine::Log::Warning("Bone map " + accMapName + ": vertex " + std::to_string(point.vertex) +
                                 " is not on the face mesh (" + std::to_string(vertices.size()) +
                                 " vertices); its bone stays put");
        }
    }
}

void VirtualBones::LateUpdate() {
    // Destroyed followers must leave the lists first, because the loops below dereference each
    // entry unchecked. With both lists empty the costly bake is skipped.
    std::erase_if(spawnedAcc, [](const auto& f) { return !f; });
    std::erase_if(spawnedMorphAcc, [](const auto& f) { return !f; });
    if (spawnedAcc.empty() && spawnedMorphAcc.empty()) return;
    UpdateVirtualBones();
    // The world-space rotation from the remembered pose to the present one: a head remembered at a
    // yaw of 10 degrees and now at 40 gives a turn of 30.
    const engine::Quaternion turn = headBoneT ? headBoneT->rotation() * engine::Quaternion::Inverse(originalHeadRotation)
                                              : engine::Quaternion::identity;
    for (const auto& follower : spawnedAcc) follower->UpdateBones(virtualBones, turn);
    for (const auto& follower : spawnedMorphAcc) follower->UpdateBones(virtualBones, turn);
}

std::unique_ptr<engine::Component> VirtualBones::Clone() const {
    auto copy = CloneAs<VirtualBones>();
    // The copy must not share the baked mesh, or both components would write to it and destroy it.
    // It makes its own on its first update.
    static_cast<VirtualBones&>(*copy).baked_ = nullptr;
    return copy;
}

void VirtualBones::Remap(const engine::CloneMap& map) {
    map.Remap(faceSkinnedMesh);
    map.Remap(headBoneT);
    for (auto& follower : spawnedAcc) map.Remap(follower);
    for (auto& follower : spawnedMorphAcc) map.Remap(follower);
}

void VirtualBones::OnDestroy() {
    if (baked_) engine::Object::Destroy(baked_.get());
    baked_ = nullptr;
}

}  // namespace Velmorant::Avatars
