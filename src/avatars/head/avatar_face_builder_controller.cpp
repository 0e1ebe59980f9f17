/*
 * Finds a head's renderers by object name and drives their blendshapes, eye and skin colours and
 * face material. OnEnable maps the renderers once and then gives both eyes one material copy; the
 * other methods work on what that mapping stored. Blendshapes are matched between meshes by name,
 * because each mesh numbers its own. A cloned controller forgets its material and mapping, and
 * builds its own when enabled.
 */
#include "avatars/head/avatar_face_builder_controller.h"

#include "avatars/body/bone_tools.h"
#include "avatars/head/virtual_bones.h"
#include "engine/core/asset.h"
#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"

namespace Velmorant::Avatars {
namespace {

bool Has(const std::string& name, std::string_view part) { return name.find(part) != std::string::npos; }

// Returns a view into the given text, so that text must outlive the result. For " smile\n" the
// first kept index is 1 and the last 5, giving 5 characters.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A renderer without a mesh gives -1, just like a missing shape, so callers need only test for 0
// or more.
int ShapeIndex(const engine::SkinnedMeshRenderer& renderer, std::string_view name) {
    return renderer.sharedMesh ? renderer.sharedMesh->GetBlendShapeIndex(name) : -1;
}

}  // namespace

void AvatarFaceBuilderController::OnEnable() {
    // Enabling again neither rescans the hierarchy nor makes another eye material.
    if (mapped_) return;
    MapSMRs();
    InitMaterials();
}

void AvatarFaceBuilderController::MapSMRs() {
    smrs.clear();
    // Cleared first so that a part absent from the new hierarchy does not keep its former
    // renderer.
    faceSMR = mouth = lEye = rEye = eyelashes = nullptr;
    engine::Transform* root = face ? face.get() : &transform();
    for (engine::SkinnedMeshRenderer* renderer : root->gameObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
        smrs.emplace_back(renderer);
        const std::string name = BoneTools::Lower(renderer->gameObject().name());
        // The first matching test wins, on the lower-cased name: "Mouth_Eyelashes" counts as the
        // mouth. When two objects match the same part, the later one found replaces the earlier; a
        // renderer matching none still stays in smrs and receives blendshape values.
        if (Has(name, "baseface")) {
            faceSMR = renderer;
            renderer->transform().SetLocalScale(engine::Vector3::one);
        } else if (Has(name, "mouth")) {
            mouth = renderer;
        } else if (Has(name, "l_low_eye")) {
            lEye = renderer;
        } else if (Has(name, "r_low_eye")) {
            rEye = renderer;
        } else if (Has(name, "eyelashes")) {
            eyelashes = renderer;
        }
    }
    mapped_ = true;
}

void AvatarFaceBuilderController::InitMaterials() {
    if (!lEye || !lEye->sharedMaterial()) return;
    if (eyesMat) engine::Object::Destroy(eyesMat.get());
    // A copy keeps iris colour changes off the material asset that other heads may use. Both eyes
    // share it, so one colour change reaches both.
    eyesMat = &engine::AssetStore::Create<engine::Material>(*lEye->sharedMaterial());
    lEye->SetSharedMaterial(eyesMat.get());
    if (rEye) rEye->SetSharedMaterial(eyesMat.get());
}

void AvatarFaceBuilderController::SetBSValues(std::string_view name, float value, bool skipFace) {
    // Skipping the face relies on it being the first renderer found, since entry 0 is left out
    // without a look at faceSMR.
    for (size_t i = skipFace ? 1 : 0; i < smrs.size(); ++i) {
        engine::SkinnedMeshRenderer* renderer = smrs[i].get();
        if (!renderer) continue;
        const int index = ShapeIndex(*renderer, name);
        if (index >= 0) renderer->SetBlendShapeWeight(index, value);
    }
}

// The index counts in the face mesh and is turned into a name for the others: shape 3 of the face
// may be shape 0 of the mouth. An index outside the face mesh changes nothing.
void AvatarFaceBuilderController::SetBSValues(int index, float value) {
    engine::SkinnedMeshRenderer* face0 = faceSMR.get();
    if (!face0 || !face0->sharedMesh || index < 0 || index >= face0->sharedMesh->blendShapeCount()) return;
    face0->SetBlendShapeWeight(index, value);
    const std::string name = face0->sharedMesh->GetBlendShapeName(index);
    for (const auto& renderer : smrs) {
        if (!renderer || renderer.get() == face0) continue;
        const int other = ShapeIndex(*renderer, name);
        if (other >= 0) renderer->SetBlendShapeWeight(other, value);
    }
}

// The first renderer in smrs order that has the shape answers. A result of 0 can mean either a
// zero weight or that no renderer has it.
float AvatarFaceBuilderController::GetBSValue(std::string_view name) const {
    const std::string_view key = Trimmed(name);
    for (const auto& renderer : smrs) {
        if (!renderer) continue;
        const int index = ShapeIndex(*renderer, key);
        if (index >= 0) return renderer->GetBlendShapeWeight(index);
    }
    return 0;
}

void AvatarFaceBuilderController::SetIrisColor(const engine::Color& color) {
    if (eyesMat) eyesMat->SetColor("_IrisColor", color);
}

// Colours whatever material the face holds at the time, so a tone set before
// SetSimplifiedFaceMaterial does not carry over to the new copy.
void AvatarFaceBuilderController::SetSkinTone(const engine::Color& color) {
    if (engine::Material* material = faceSMR ? faceSMR->sharedMaterial() : nullptr) material->SetColor("_ToneColor", color);
}

engine::Material* AvatarFaceBuilderController::SetSimplifiedFaceMaterial(const std::array<engine::Texture2D*, 6>& textures) {
    if (!faceSMR || !simplifiedFaceMaterial) return nullptr;
    static constexpr const char* kSlots[6] = {"_Diffuse", "_Normal", "_Metallic", "_Specular", "_Emissive", "_AO"};
    auto& copy = engine::AssetStore::Create<engine::Material>(*simplifiedFaceMaterial);
    // Textures are matched to slots by position, so the caller's array must follow the order of
    // kSlots.
    for (size_t i = 0; i < textures.size(); ++i) copy.SetTexture(kSlots[i], textures[i]);
    faceSMR->SetSharedMaterial(&copy);
    // The copy is not kept in a member and OnDestroy leaves it alone; the caller has the pointer
    // for managing its lifetime.
    return &copy;
}

VirtualBones* AvatarFaceBuilderController::GetVirtualBones() {
    if (vBones_) return vBones_.get();
    auto* bones = gameObject().GetComponent<VirtualBones>();
    if (!bones) bones = &gameObject().AddComponent<VirtualBones>();
    // Runs only on the first call, with the face and head bone known at that moment, so the
    // renderers must be mapped beforehand.
    bones->InitForFace(faceSMR.get(), headBone.get());
    vBones_ = bones;
    return bones;
}

void AvatarFaceBuilderController::OnDestroy() {
    if (eyesMat) engine::Object::Destroy(eyesMat.get());
    eyesMat = nullptr;
}

std::unique_ptr<engine::Component> AvatarFaceBuilderController::Clone() const {
    auto copy = CloneAs<AvatarFaceBuilderController>();
    auto& controller = static_cast<AvatarFaceBuilderController&>(*copy);
    // The original still owns this material; keeping the reference would let the copy's OnDestroy
    // destroy it under the original.
    controller.eyesMat = nullptr;
    controller.vBones_ = nullptr;
    // Makes the copy's OnEnable scan its own hierarchy and create its own eye material.
    controller.mapped_ = false;
    return copy;
}

// Moves the copied references over to the cloned objects; eyesMat and vBones_ are absent because
// Clone empties them.
void AvatarFaceBuilderController::Remap(const engine::CloneMap& map) {
    map.Remap(face);
    map.Remap(headBone);
    for (auto& renderer : smrs) map.Remap(renderer);
    for (auto* one : {&faceSMR, &mouth, &lEye, &rEye, &eyelashes}) map.Remap(*one);
}

}  // namespace Velmorant::Avatars
