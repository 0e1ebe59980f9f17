/*
 * Turns the parts of a rigged head into skinned meshes and then drives their blend shapes. Start
 * finds each part by object name and fills the part renderers that the later calls read. A loaded
 * set is held in set_ until ApplyBlendshapes adds its shapes to the part meshes. The two Init
 * calls record renderer and shape index pairs, so they belong after a set is applied, because
 * clearing a mesh's shapes makes stored indexes stale. TrySetGeneraldeformerValue stores the value
 * that TrySetOverridedBS later scales by.
 */
#include "facetracking/deformation/ar_face_deformation_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "facetracking/deformation/blendshape_apply.h"
#include "facetracking/deformation/deformation_tools.h"
#include "facetracking/deformation/mesh_variant_name.h"

namespace FaceTracker {
namespace {

using engine::SkinnedMeshRenderer;

// Every object under `root` (itself included), active ones only, depth first in child order.
void CollectActive(engine::GameObject& root, std::vector<engine::GameObject*>& out) {
    // An inactive object ends the walk here, so its whole subtree is left out.
    if (!root.activeInHierarchy()) return;
    out.push_back(&root);
    for (auto* child : root.transform().children()) CollectActive(child->gameObject(), out);
}

// The object's skinned renderer, made from its mesh renderer and mesh when it has none.
SkinnedMeshRenderer* ConvertToSkinned(engine::GameObject& go) {
    if (auto* skinned = go.GetComponent<SkinnedMeshRenderer>()) {
        if (skinned->sharedMesh) {
            // Normals and tangents are recomputed here as well as on the conversion path, so both
            // kinds of part start from the same basis.
            skinned->sharedMesh->RecalculateNormals();
            skinned->sharedMesh->RecalculateTangents();
        }
        return skinned;
    }
    auto* filter = go.GetComponent<engine::MeshFilter>();
    auto* renderer = go.GetComponent<engine::MeshRenderer>();
    if (!filter || !filter->sharedMesh) {
        engine::Log::Warning("Head part '" + go.name() + "' has no mesh to deform");
        return nullptr;
    }
    engine::Log::Info(go.name());
    engine::Mesh* mesh = filter->sharedMesh.get();
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    // The material is fetched before the mesh renderer is destroyed, since it is reached through
    // that renderer; a part without a renderer is still converted, just without a material.
    engine::Material* material = renderer ? renderer->sharedMaterial() : nullptr;
    if (renderer) engine::Object::DestroyImmediate(renderer);
    engine::Object::DestroyImmediate(filter);
    auto& skinned = go.AddComponent<SkinnedMeshRenderer>();
    skinned.sharedMesh = mesh;
    if (material) skinned.SetSharedMaterial(material);
    return &skinned;
}

}  // namespace

// The table order must match partNames and FaceBlendshapes::Part, because one index selects from
// all three. The index is not checked, so callers keep it within 0..9.
engine::Ref<SkinnedMeshRenderer>& ARFaceDeformationController::PartRenderer(int part) {
    static constexpr engine::Ref<SkinnedMeshRenderer> ARFaceDeformationController::* kFields[] = {
        &ARFaceDeformationController::face,
        &ARFaceDeformationController::leftEye,
        &ARFaceDeformationController::rightEye,
        &ARFaceDeformationController::leftTopEyelash,
        &ARFaceDeformationController::leftBottomEyelash,
        &ARFaceDeformationController::rightTopEyelash,
        &ARFaceDeformationController::rightBottomEyelash,
        &ARFaceDeformationController::innerMouth,
        &ARFaceDeformationController::teethTop,
        &ARFaceDeformationController::teethBpttom};
    return this->*kFields[part];
}

std::vector<VelmorantMeshVariant>& ARFaceDeformationController::PartVariants(int part) {
    static constexpr std::vector<VelmorantMeshVariant> ARFaceDeformationController::* kFields[] = {
        &ARFaceDeformationController::faceVariants,
        &ARFaceDeformationController::leftEyeVariants,
        &ARFaceDeformationController::rightEyeVariants,
        &ARFaceDeformationController::leftTopEyelashVariants,
        &ARFaceDeformationController::leftBottomEyelashVariants,
        &ARFaceDeformationController::rightTopEyelashVariants,
        &ARFaceDeformationController::rightBottomEyelashVariants,
        &ARFaceDeformationController::innerMouthVariants,
        &ARFaceDeformationController::teethTopVariants,
        &ARFaceDeformationController::teethBpttomVariants};
    return this->*kFields[part];
}

void ARFaceDeformationController::Start() {
    // Conversion comes before the tools because ApplyBlendshapes skips a part that has no renderer
    // yet.
    for (int part = 0; part < FaceBlendshapes::kParts; ++part) ConvertPart(part);
    // Authoring tools sitting on the head. The set is loaded first, so the tweak rows list the
    // shapes the face has once it is applied (applying clears the face's earlier shapes).
    if (auto* loader = GetComponent<DeformationLoaderTool>()) loader->Load();
    if (auto* sliders = GetComponent<DeformationSliderTool>()) sliders->SpawnTweakers();
}

void ARFaceDeformationController::ConvertPart(int part) {
    const std::string& partName = partNames[part];
    auto& variants = PartVariants(part);
    variants.clear();
    // The objects are gathered before any is converted, so components are not swapped in the
    // middle of the walk.
    std::vector<engine::GameObject*> objects;
    CollectActive(gameObject(), objects);
    for (auto* go : objects) {
        // An exact name marks the part itself. If several active objects carry it, the last one in
        // depth-first order wins; if none does, the renderer field keeps its value.
        if (go->name() == partName) {
            if (auto* skinned = ConvertToSkinned(*go)) PartRenderer(part) = skinned;
        } else if (go->name().find(partName) != std::string::npos) {
            // A longer name that contains the part name is a variant. It is converted even when
            // its name does not parse, but then it is not listed.
            // "mesh_m_high_baseFace_001___override_Smile___bsweight_40" is listed under part 0 as
            // an overrider of "Smile" with weight 40.
            auto* skinned = ConvertToSkinned(*go);
            const auto parsed = ParseVariantName(go->name());
            if (!skinned || !parsed) continue;
            variants.push_back({skinned, parsed->BSname, parsed->weight, parsed->isOverider});
        }
    }
}

void ARFaceDeformationController::Update() {
    if (!neck_flag_ || !bodyPivot) return;
    const auto angles = bodyPivot->eulerAngles();
    // Pitch and roll are zeroed on every update and only the yaw is kept, so (10, 35, 5) becomes
    // (0, 35, 0).
    bodyPivot->SetEulerAngles({0, angles.y, 0});
}

void ARFaceDeformationController::GetDeormationData(const std::string& name) {
    std::string error;
    auto loaded = LoadFaceBlendshapes(name, &error);
    if (!loaded) {
        engine::Log::Warning(error);
        return;
    }
    set_ = std::move(loaded);
}

void ARFaceDeformationController::ApplyBlendshapes(bool clear) {
    if (!set_) return;
    for (int part = 0; part < FaceBlendshapes::kParts; ++part) {
        auto& renderer = PartRenderer(part);
        const auto& records = set_->Part(part);
        // A part with no records is passed over entirely, so it keeps its present shapes even when
        // clear is true.
        if (!renderer || !renderer->sharedMesh || records.empty()) continue;
        ApplyBlendshape(*renderer->sharedMesh, records, clear);
    }
}

void ARFaceDeformationController::ApplyDeformationData(const std::string& name, bool clear) {
    GetDeormationData(name);
    // After a failed load this applies the set that was held before, or does nothing if there was
    // none.
    ApplyBlendshapes(clear);
}

std::vector<SkinnedMeshRenderer*> ARFaceDeformationController::HeadRenderers() const {
    return gameObject().GetComponentsInChildren<SkinnedMeshRenderer>();
}

bool ARFaceDeformationController::InitGeneralDeformer(const std::string& pattern) {
    for (auto* smr : HeadRenderers()) {
        if (!smr->sharedMesh) continue;
        const auto& mesh = *smr->sharedMesh;
        for (int i = 0; i < mesh.blendShapeCount(); ++i) {
            if (mesh.GetBlendShapeName(i).find(pattern) == std::string::npos) continue;
            // The deformer is created on the first match, so whether it has a value tells the
            // caller if a shape has ever matched. Matches of a later call are appended to the
            // earlier ones.
            if (!deformer_) deformer_.emplace();
            deformer_->smrWithGeneralDeformer.push_back({smr, i});
        }
    }
    // Set even when no shape matched; from here on Update keeps bodyPivot upright.
    neck_flag_ = true;
    return deformer_.has_value();
}

void ARFaceDeformationController::InitOverridedBS() {
    overrides_.clear();
    overridesCollected_ = true;
    for (auto* smr : HeadRenderers()) {
        if (!smr->sharedMesh) continue;
        const auto& mesh = *smr->sharedMesh;
        for (int i = 0; i < mesh.blendShapeCount(); ++i) {
            const auto name = OverriddenShapeName(mesh.GetBlendShapeName(i));
            if (!name) continue;
            auto it = std::find_if(overrides_.begin(), overrides_.end(),
                                   [&](const BSOverrider& o) { return o.overridedBS == *name; });
            // Shapes on different meshes that override the same name share one entry, so a single
            // TrySetOverridedBS call moves them all.
            if (it == overrides_.end()) it = overrides_.insert(overrides_.end(), BSOverrider{*name, {}});
            it->smrWithOverride.push_back({smr, i});
        }
    }
    static constexpr const char* kNeck[] = {"neck_bend_left", "neck_bend_right", "neck_bend_front", "neck_bend_back"};
    for (int i = 0; i < 4; ++i) neck_[i] = (face && face->sharedMesh) ? face->sharedMesh->GetBlendShapeIndex(kNeck[i]) : -1;
}

void ARFaceDeformationController::TrySetGeneraldeformerValue(float value) {
    if (!deformer_) return;
    if (auto* material = face ? face->sharedMaterial() : nullptr; material && material->HasProperty("_TextBlendVal"))
        material->SetFloat("_TextBlendVal", value / 100);
    auto* leftMaterial = leftEye ? leftEye->sharedMaterial() : nullptr;
    // The left eye's material alone decides whether both eyes are changed.
    if (leftMaterial && leftMaterial->HasProperty("refrAmount")) {
        const float b = std::clamp(value / 100, 0.0f, 1.0f);
        for (auto* eye : {leftEye.get(), rightEye.get()}) {
            auto* material = eye ? eye->sharedMaterial() : nullptr;
            if (!material) continue;
            // At value 50, b is 0.5, giving a uvScale of 0.6925 and an _Emission of 1; at 0 they
            // are 1.04 and 0.
            material->SetFloat("uvScale", 1.04f - 0.695f * b);
            material->SetFloat("_Emission", 2 * b);
        }
    }
    for (const auto& connected : deformer_->smrWithGeneralDeformer)
        if (connected.smr) connected.smr->SetBlendShapeWeight(connected.BSIndex, std::clamp(value, 0.0f, 100.0f));
    // Stored unclamped, unlike the weights set above, and only reached when a deformer exists.
    gDeformerVal_ = value;
}

// Weights the shapes overriding this name by the general value and returns the share that remains.
// With a general value of 80 and a value of 0.5, the weight is 40 and the result 0.6. The result
// is 1 when nothing was set; it is not clamped as the weight is.
float ARFaceDeformationController::TrySetOverridedBS(const std::string& name, float value) {
    if (!overridesCollected_) return 1;
    bool set = false;
    for (const auto& overrider : overrides_) {
        if (overrider.overridedBS != name) continue;
        for (const auto& connected : overrider.smrWithOverride) {
            if (!connected.smr) continue;
            connected.smr->SetBlendShapeWeight(connected.BSIndex, std::clamp(gDeformerVal_ * value, 0.0f, 100.0f));
            set = true;
        }
    }
    return set ? 1 - gDeformerVal_ * value / 100 : 1;
}

}  // namespace FaceTracker
