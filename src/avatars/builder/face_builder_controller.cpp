/*
 * Applies presets, morphs and part options to the editable head by way of short-lived FaceShapes
 * and FaceMorphs objects, which work on the shared FaceConfig and the head's weights. Choosing a
 * preset undoes the previous one, writes the new weights, records the choice and then awaits the
 * face material. Weights therefore change at once, while the material may follow later or not at
 * all. `request_` and `opening_` decide whether a finished load still belongs on the face.
 */
#include "avatars/builder/face_builder_controller.h"

#include <cctype>

#include "avatars/builder/preview_generator.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/gfx/material.h"

namespace Velmorant::Avatars {

namespace {
// One config serves all controllers, because currentConfig() is static.
engine::PerRun<FaceConfig> config;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Weights go nowhere while there is no head.
class NoFace : public FaceWeights {
public:
    std::vector<float> GetAllFaceBS() const override { return {}; }
    void SetBSValue(int, float) override {}
    void SetBSValues(std::string_view, float) override {}
    void SetBSValuesOffFace(std::string_view, float) override {}
    float GetBSValue(std::string_view) const override { return 0; }
};
// Lives at file scope because Shapes() and Morphs() pass it on by reference.
NoFace noFace;
}  // namespace

FaceConfig& FaceBuilderController::currentConfig() { return config.get(); }

bool FaceBuilderController::HasFace() const { return head_.object && head_.weights; }

AvatarFaceBuilderController* FaceBuilderController::GetCurrentHead() const {
    return HasFace() ? head_.object->GetComponent<AvatarFaceBuilderController>() : nullptr;
}

// Built anew for each call, so it works with the head that exists now and not one replaced since.
FaceShapes FaceBuilderController::Shapes() {
    return FaceShapes(ConfigLoader::currentConfig(), currentConfig(), HasFace() ? *head_.weights : noFace);
}

FaceMorphs FaceBuilderController::Morphs() {
    return FaceMorphs(morphs, currentConfig(), HasFace() ? *head_.weights : noFace);
}

void FaceBuilderController::CreateFace() {
    DestroyFace();
    // The config is reset before the head is made, so onFaceCreated and the previews start from a
    // config with no earlier choices.
    currentConfig() = FaceConfig{};
    ++opening_;
    if (makeHead) head_ = makeHead();
    if (HasFace() && onFaceCreated) onFaceCreated(*head_.weights);
    if (HasFace())
        if (auto* previews = AvatarPreviewGeneratorController::Instance()) previews->Initialize(this);
}

void FaceBuilderController::DestroyFace() {
    // Loads still awaiting for the old head now fail their `opening` test and cannot reach the
    // next one.
    ++opening_;
    material_.ClearMaterial();
    if (head_.object) engine::Object::Destroy(head_.object.get());
    // Clears the weights pointer together with the object, since it is valid only while the object
    // lives.
    head_ = {};
}

// Reads `preset` and `presetIsMorph` to pick the matching undo, so it has to run before a new
// choice overwrites them. A negative preset means there is nothing to undo.
void FaceBuilderController::UndoCurrentPreset() {
    if (currentConfig().preset < 0) return;
    if (currentConfig().presetIsMorph) Morphs().UndoMorphPreset();
    else Shapes().UndoCurrentListPreset();
}

engine::Task<PresetResult> FaceBuilderController::SetPreset(int64_t presetID) {
    if (!HasFace()) CreateFace();
    UndoCurrentPreset();
    Shapes().ApplyPresetWeights(presetID);
    FaceConfig& c = currentConfig();
    c.presetIsMorph = false;
    c.preset = presetID;
    if (destroyMorphPresetAcc) destroyMorphPresetAcc();
    // Brings the ears back, as an earlier morph preset's accessory may have hidden them.
    SetBSValue(kNoEars, 0);
    co_return co_await FinishPreset(presetID, false);
}

engine::Task<PresetResult> FaceBuilderController::SetMorphAsPreset(int64_t morphID) {
    if (!HasFace()) CreateFace();
    UndoCurrentPreset();
    if (morphs.Has(morphID)) {
        Morphs().ApplyMorphPreset(morphID, morphSliderValue ? morphSliderValue() : 0.0f);
        // The ears are hidden only if the callback exists and reports an accessory; otherwise the
        // shape returns to 0.
        SetBSValue(kNoEars, spawnMorphPresetAcc && spawnMorphPresetAcc(morphID) ? 1 : 0);
    }
    FaceConfig& c = currentConfig();
    c.presetIsMorph = true;
    c.preset = morphID;
    co_return co_await FinishPreset(morphID, true);
}

engine::Task<PresetResult> FaceBuilderController::FinishPreset(int64_t id, bool isMorph) {
    const FaceOptions& options = ConfigLoader::currentConfig();
    std::string name;
    if (isMorph) name = MorphTable::At(morphs.morphNmaes, id);
    else if (id >= 0 && id < static_cast<int64_t>(options.Presets.size())) name = Lower(options.Presets[static_cast<size_t>(id)].name);
    // An id outside the preset list leaves the name empty and ends here, before any material is
    // requested.
    if (name.empty()) co_return PresetResult::Failed;
    const uint64_t request = ++request_, opening = opening_;
    engine::Ref<engine::GameObject> head = head_.object;
    // Example: a load holding request 4 is waiting when another choice raises `request_` to 5; the
    // first load's test turns false and it reports Stale, while request 5 can still be applied.
    auto wanted = [this, request, opening, head] { return head && request == request_ && opening == opening_; };
    auto apply = [this](engine::Material* m) {
        if (head_.setFaceMaterial) head_.setFaceMaterial(m);
        if (auto* previews = AvatarPreviewGeneratorController::Instance()) previews->UpdateFaceMaterials(m);
    };
    const bool made = co_await material_.GenereateMaterial(name, isMorph, materialPreset, wanted, apply);
    if (made) co_return PresetResult::Applied;
    // No material was made, so the same test separates a real failure from a choice that was
    // overtaken.
    co_return wanted() ? PresetResult::Failed : PresetResult::Stale;
}

// The cast is needed because Shapes() is not const: it hands out the config and weights for
// changing.
int FaceBuilderController::GetGender() const { return const_cast<FaceBuilderController*>(this)->Shapes().GetGender(); }

void FaceBuilderController::SetFaceOption(int64_t optionID) { Shapes().SetFaceOption(optionID); }

void FaceBuilderController::SetFacePartOption(int64_t optionID, FacePart type) { Shapes().SetFacePartOption(optionID, type); }

void FaceBuilderController::SetMorphVal(float val) {
    currentConfig().morphVal = val;
    // A blend value of 0 also clears the chosen morph, -1 standing for none.
    if (val == 0) currentConfig().morph = -1;
}

void FaceBuilderController::UpdateMorphPresetVal(float val) { Morphs().UpdateMorphPresetVal(val); }

void FaceBuilderController::SetBSValue(std::string_view bsName, float val) {
    if (HasFace()) head_.weights->SetBSValues(bsName, 100 * val);
}

}  // namespace Velmorant::Avatars
