/*
 * Turns a stored head folder into a live head and joins it to a body. LoadHead puts the stored
 * weights on the template's meshes, loads the textures, bakes the shaped meshes, adds blendshapes
 * to the baked copies and refits the eyes on them, so the steps depend on their order. MapHead
 * fills the bone references that the eye refit and AttachToBody use. AttachToBody is a separate
 * step that lines the head up and then records constraint offsets from that pose.
 */
#include "avatars/head/avatar_head.h"

#include <algorithm>
#include <cstdio>

#include "avatars/body/avatar_body.h"
#include "avatars/body/bone_tools.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "avatars/head/blendshape_tools.h"
#include "avatars/head/virtual_bones.h"
#include "avatars/playback/body_options.h"
#include "avatars/playback/face_animation_loader.h"
#include "engine/anim/parent_constraint.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"
#include "engine/math/color.h"

namespace Velmorant::Avatars {
namespace {

// Holds `follower` on `source` where it is now: the offsets are taken from the current poses, so
// the constraint starts without a jump whatever the turn between them.
engine::ParentConstraint& Constrain(engine::Transform& follower, engine::Transform& source, bool withTranslation) {
    auto* constraint = follower.gameObject().GetComponent<engine::ParentConstraint>();
    if (!constraint) constraint = &follower.gameObject().AddComponent<engine::ParentConstraint>();
    constraint->source = &source;
    constraint->sourceWeight = 1;
    // Solves source rotation * offset = follower rotation: with the source at 30 degrees and the
    // follower at 50 about the same axis, the offset is 20.
    constraint->rotationOffsetQuaternion = engine::Quaternion::Inverse(source.rotation()) * follower.rotation();
    // InverseTransformPoint divides the source's scale out and lossyScale().x puts it back, which
    // takes a uniform scale for granted: one unit away from a source scaled by 2 reads 0.5, stored
    // as 1. Without translation the follower belongs at the source's own position.
    constraint->translationOffset =
        withTranslation ? source.InverseTransformPoint(follower.position()) * source.lossyScale().x : engine::Vector3::zero;
    constraint->constraintActive = true;
    return *constraint;
}

// The last skinned mesh whose lower-case name contains `part`.
engine::SkinnedMeshRenderer* LastNamed(engine::Transform& head, std::string_view part) {
    engine::SkinnedMeshRenderer* found = nullptr;
    for (auto* renderer : BoneTools::SkinnedMeshes(head))
        if (BoneTools::Lower(renderer->gameObject().name()).find(part) != std::string::npos) found = renderer;
    return found;
}

// Rewrites the renderer's shared mesh in place, so LoadHead gets here after BakeFace, when that
// mesh is the head's own. The bindposes are rebuilt with the bone near the mesh's centre, each
// cancelling its bone's current pose, so binding alone doesn't move the eye.
void RefitEye(engine::SkinnedMeshRenderer& eye, engine::Transform& bone) {
    engine::Mesh* mesh = eye.sharedMesh.get();
    if (!mesh || mesh->vertexCount() == 0) return;
    std::vector<engine::BoneWeight> weights = mesh->boneWeights();
    mesh->SetBoneWeights({});
    const size_t bindposes = mesh->bindposes().size();
    mesh->SetBindposes({});
    engine::Vector3 sum;
    for (const auto& v : mesh->vertices()) sum += eye.transform().TransformPoint(v);
    const engine::Vector3 m = sum / static_cast<float>(mesh->vertexCount());
    bone.SetPosition({m.x, m.y, m.z + 0.01f});
    mesh->SetBoneWeights(std::move(weights));
    eye.transform().SetLocalScale(engine::Vector3::one);
    std::vector<engine::Matrix4x4> poses;
    const engine::Matrix4x4 toWorld = eye.transform().localToWorldMatrix();
    for (size_t i = 0; i < bindposes; ++i) {
        // A missing bone gets an identity entry, which keeps the later bindposes at the indices
        // the bone weights refer to.
        engine::Transform* b = i < eye.bones.size() ? eye.bones[i].get() : nullptr;
        poses.push_back(b ? b->worldToLocalMatrix() * toWorld : engine::Matrix4x4::identity);
    }
    mesh->SetBindposes(std::move(poses));
    // The bind was made at m.z + 0.01, so moving on to m.z + 0.012 shifts vertices weighted to
    // this bone by 0.002 along world z.
    bone.SetPosition({m.x, m.y, m.z + 0.012f});
}

}  // namespace

AvatarFaceBuilderController* AvatarHead::faceBuilderController() {
    return gameObject().GetComponent<AvatarFaceBuilderController>();
}

VirtualBones* AvatarHead::vBones() { return gameObject().GetComponent<VirtualBones>(); }

// Without a root `mapped` stays false, so later callers try again. Once it is true, the other
// bones can still be null and need a test before use.
void AvatarHead::MapHead() {
    engine::Transform* r = BoneTools::FindBoneInChildren(transform(), "root");
    if (!r) return;
    root = r;
    head = BoneTools::FindBoneInChildren(*r, "head");
    neck = BoneTools::FindBoneInChildren(*r, "neck");
    spine = BoneTools::FindBoneInChildren(*r, "spine3");
    leftEye = BoneTools::FindBoneInChildren(*r, "lefteye");
    rightEye = BoneTools::FindBoneInChildren(*r, "righteye");
    mapped = true;
}

std::optional<AvatarHeadConfig> AvatarHead::LoadHead(const std::filesystem::path& folder, const BodyOptions* bodyData,
                                                     std::string* error) {
    if (!mapped) MapHead();
    std::string why;
    auto config = AvatarHeadConfig::LoadConfig(folder / "head.vlhcfg", &why);
    if (!config) {
        if (error) *error = why.empty() ? "head.vlhcfg holds no head configuration" : why;
        return std::nullopt;
    }
    AvatarFaceBuilderController* builder = faceBuilderController();
    if (builder && !builder->mapped()) {
        builder->MapSMRs();
        builder->InitMaterials();
    }
    if (builder && config->faceBlendshapeValues) {
        const auto& values = *config->faceBlendshapeValues;
        const size_t count = std::min(values.size(), AvatarHeadConfig::kMaxFaceValues);
        for (size_t i = 0; i < count; ++i) builder->SetBSValues(static_cast<int>(i), values[i]);
    }
    if (builder && bodyData) {
        // Read after the stored values are applied, because the alien morph's weight is taken off
        // the small-neck weight: 0.8 with a morph weight of 30 gives 80 - 30 = 50, and 0.2 with 50
        // gives -30, clamped to 0.
        const float smallNeck = std::clamp(bodyData->smallNeckValue * 100 - builder->GetBSValue("morph_alien"), 0.0f, 100.0f);
        builder->SetBSValues("neck_small", smallNeck);
        builder->SetBSValues("shape_neck_no_neck", bodyData->removeShoulderValue * 100);
    }
    if (!LoadTextures(folder, error)) return std::nullopt;
    // Baking freezes whatever weights the renderers hold now, so changes to the stored shape must
    // come before it.
    BakeFace(*config);
    ReskinEyes();
    if (!faceAnimationLoader) {
        auto* loader = gameObject().GetComponent<FaceAnimationLoader>();
        faceAnimationLoader = loader ? loader : &gameObject().AddComponent<FaceAnimationLoader>();
    }
    if (builder) builder->GetVirtualBones();
    RecolorEyes(config->eyesColor);
    return config;
}

bool AvatarHead::LoadTextures(const std::filesystem::path& folder, std::string* error) {
    ClearTextures();
    std::array<engine::Texture2D*, 6> loaded{};
    for (size_t i = 0; i < kTextureFiles.size(); ++i) {
        std::string why;
        const auto bytes = engine::files::ReadFile(folder / kTextureFiles[i], &why);
        auto& texture = engine::AssetStore::Create<engine::Texture2D>(1, 1);
        texture.SetName(kTextureFiles[i]);
        // Stored before decoding, so that ClearTextures also frees the texture that fails.
        headTextures[i] = &texture;
        loaded[i] = &texture;
        if (!bytes || !texture.LoadImage(*bytes, kMaxTextureSide)) {
            if (error) *error = std::string(kTextureFiles[i]) + (bytes ? " does not decode" : ": " + why);
            ClearTextures();
            return false;
        }
    }
    if (AvatarFaceBuilderController* builder = faceBuilderController()) {
        // The builder hands over a new copy that the head must free, so the former one is
        // destroyed before its handle is replaced.
        if (faceMaterial_) engine::Object::Destroy(faceMaterial_.get());
        faceMaterial_ = builder->SetSimplifiedFaceMaterial(loaded);
    }
    return true;
}

void AvatarHead::BakeFace(AvatarHeadConfig& config) {
    for (engine::Mesh* mesh : BlendshapeTools::BakeSkinnedMeshes(transform())) meshes.emplace_back(mesh);
    using BlendshapeTools::BSType;
    // Offsets go on after the bake so that they land on the head's own meshes. When a file can't
    // be loaded, the head goes on without those shapes. ApplyBS skips names already present, so an
    // animation shape wins over a morph shape of the same name.
    if (auto offsets = BlendshapeTools::LoadBS(BSType::animation, "animationBSv2")) BlendshapeTools::ApplyBS(transform(), *offsets);
    if (const auto& bases = config.GetMorphBases()) {
        for (const auto& base : *bases) {
            if (!base) continue;
            if (auto offsets = BlendshapeTools::LoadBS(BSType::morph, *base)) BlendshapeTools::ApplyBS(transform(), *offsets);
        }
    }
}

void AvatarHead::ReskinEyes() {
    if (!mapped) MapHead();
    if (auto* eye = LastNamed(transform(), "l_low_eye"); eye && leftEye) RefitEye(*eye, *leftEye);
    if (auto* eye = LastNamed(transform(), "r_low_eye"); eye && rightEye) RefitEye(*eye, *rightEye);
}

void AvatarHead::RecolorEyes(const std::string& text) {
    const auto color = engine::Color::FromHex("#" + text);
    if (!color) return;
    if (AvatarFaceBuilderController* builder = faceBuilderController()) builder->SetIrisColor(*color);
}

bool AvatarHead::AttachToBody(AvatarBody& body, const std::function<void()>& done) {
    if (!mapped) MapHead();
    engine::Transform* bodyHead = body.GetHead();
    // Only the two head bones are required; a body without a neck or neck plug goes without that
    // constraint and the call still succeeds.
    if (!mapped || !head || !bodyHead) {
        engine::Log::Warning("Avatar head: not attached (" + std::string(!mapped || !head ? "the head has no root or head bone" : "the body has no head bone") + ")");
        return false;
    }
    // Moves the whole head by the gap between the two head bones: ours at height 1.5 and the
    // body's at 1.7 lift it by 0.2. The neck constraint records its offset from this pose, so it
    // comes after.
    transform().SetPosition(transform().position() + (bodyHead->position() - head->position()));
    if (engine::Transform* bodyNeck = body.GetNeck()) Constrain(transform(), *bodyNeck, true);
    if (engine::Transform* plug = body.GetNeckPlug(); plug && spine) {
        // The spine is put on the plug first because its constraint carries no translation offset;
        // only its turn relative to the plug is kept.
        spine->SetPosition(plug->position());
        Constrain(*spine, *plug, false);
    }
    // On the body's head bone now, as every frame after.
    Constrain(*head, *bodyHead, false).Apply();
    const engine::Vector3 ours = head->position(), theirs = bodyHead->position();
    char line[200];
    std::snprintf(line, sizeof line, "Avatar head: attached, head bone (%.6f, %.6f, %.6f), body head bone (%.6f, %.6f, %.6f)",
                  ours.x, ours.y, ours.z, theirs.x, theirs.y, theirs.z);
    engine::Log::Info(line);
    if (done) done();
    return true;
}

void AvatarHead::ClearTextures() {
    for (auto& texture : headTextures) {
        if (texture) engine::Object::Destroy(texture.get());
        texture = nullptr;
    }
}

// Can run again, as when OnDestroy follows a direct call, because each handle or list is emptied
// once its objects are destroyed.
void AvatarHead::DestroyHead() {
    ClearTextures();
    if (faceMaterial_) engine::Object::Destroy(faceMaterial_.get());
    faceMaterial_ = nullptr;
    if (VirtualBones* bones = vBones()) {
        bones->DestroyAllHair();
        bones->DestroyAllMorphAccessories();
    }
    for (const auto& mesh : meshes)
        if (mesh) engine::Object::Destroy(mesh.get());
    meshes.clear();
}

void AvatarHead::OnDestroy() { DestroyHead(); }

}  // namespace Velmorant::Avatars
