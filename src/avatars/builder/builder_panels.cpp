/*
 * Fills the two cell lists of the head builder and applies what is picked in them. The type panel
 * goes from genders and morphs to the presets of one gender; picking a preset or morph runs a
 * routine that waits for the controller and then swaps this panel for the builder's. The morph
 * panel keeps one chosen morph and one slider, whose value drives both the morph weight and the
 * face material. The type panel rebuilds its cells at each step, while the morph panel's cells and
 * slider survive hiding.
 */
#include "avatars/builder/builder_panels.h"

#include "avatars/builder/avatar_builder.h"
#include "avatars/builder/builder_camera.h"
#include "avatars/builder/builder_lists.h"
#include "avatars/builder/builder_screens.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/makeup_controller.h"
#include "avatars/builder/preset_list_item.h"
#include "avatars/builder/texture_loader.h"
#include "engine/core/log.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/selectable.h"
#include "ui/colours/bs_slider.h"

namespace Velmorant::Avatars {

// --- type panel --------------------------------------------------------------------------------

void PresetLoader::OnEnable() {
    // bound_ records that Close is registered, so enabling twice adds it once and OnDisable
    // removes only what was added.
    if (closeButton && !bound_) {
        closeButton->onClick.Add(this, &PresetLoader::Close);
        bound_ = true;
    }
}

void PresetLoader::OnDisable() {
    if (closeButton && bound_) closeButton->onClick.Remove(this, &PresetLoader::Close);
    bound_ = false;
}

// closeOnCloseAction stays in force until the next call: true makes Close leave the whole avatar
// builder, false makes it return to the parts list.
void PresetLoader::ShowPanel(bool show, bool closeOnCloseAction) {
    CloseBuilder = closeOnCloseAction;
    ShowObject(typeSelectPanel, show);
    if (show)
        LoadGendersList();
    else
        DestroyAll(items);
}

void PresetLoader::Close() {
    ShowObject(typeSelectPanel, false);
    DestroyAll(items);
    if (CloseBuilder) {
        if (avatarBuilder) avatarBuilder->CloseAvatarBuilder();
        return;
    }
    ShowObject(builderPanel, true);
    if (faceBuilderPartsController) faceBuilderPartsController->ShowPanel(true);
}

void PresetLoader::LoadGendersList() {
    DestroyAll(items);
    if (!cellTemplate) return;
    // The index serves as the gender's id: it picks the name and the icon and is later compared
    // with each preset's g, so the order of genders must agree with the presets.
    for (size_t g = 0; g < genders.size(); ++g) {
        PresetListItem& cell = SpawnFrom(cellTemplate, container.get(), "Gender-" + std::to_string(g));
        // gTex may be shorter than genders; a gender past its end gets a null icon.
        engine::Texture* icon = g < gTex.size() ? gTex[g].get() : nullptr;
        cell.InitOption(genders[g], icon, static_cast<int64_t>(g),
                        [this](int64_t id) { GenderSelected(id); });
        items.push_back(&cell);
    }
    if (!faceBuilderController) return;
    const MorphTable& morphs = faceBuilderController->morphs;
    // Morph ids start at 0 again, like the gender ids in the same container; the separate
    // callbacks tell the two kinds apart.
    for (int m = 0; m < morphs.GetMorphCount(); ++m) {
        PresetListItem& cell = SpawnFrom(cellTemplate, container.get(), "Morph-" + std::to_string(m));
        cell.InitMorphOption(morphs.morphNmaes[static_cast<size_t>(m)], MorphTable::At(morphs.morphBS, m), m,
                             [this](int64_t id) { MorphPresetSelected(id); });
        items.push_back(&cell);
    }
}

void PresetLoader::GenderSelected(int64_t gender) { LoadPresets(gender); }

void PresetLoader::LoadPresets(int64_t gender) {
    DestroyAll(items);
    if (!cellTemplate) return;
    const auto& presets = ConfigLoader::currentConfig().Presets;
    for (size_t i = 0; i < presets.size(); ++i) {
        if (presets[i].g != gender) continue;
        // The id is the position in the whole preset list, not among the cells shown: with g
        // values 0, 1, 1, gender 1 gets cells Preset-1 and Preset-2.
        PresetListItem& cell = SpawnFrom(cellTemplate, container.get(), "Preset-" + std::to_string(i));
        cell.InitPresetOption(presets[i].name, static_cast<int64_t>(i),
                              [this](int64_t id) { PresetSelected(id); });
        items.push_back(&cell);
    }
}

void PresetLoader::PresetSelected(int64_t preset) { StartRoutine(Apply(preset, false)); }

void PresetLoader::MorphPresetSelected(int64_t morph) { StartRoutine(Apply(morph, true)); }

engine::Routine PresetLoader::Apply(int64_t id, bool isMorph) {
    if (!faceBuilderController) co_return;
    if (avatarBuilder) avatarBuilder->ShowLoadingPanel(true);
    engine::Ref<FaceBuilderController> builder = faceBuilderController;
    const PresetResult result = co_await (isMorph ? builder->SetMorphAsPreset(id) : builder->SetPreset(id));
    // Hidden before the result is examined, since the early exits below would otherwise leave the
    // loading panel up.
    if (avatarBuilder) avatarBuilder->ShowLoadingPanel(false);
    if (result == PresetResult::Stale) co_return;
    // A failure leaves the type panel and its cells as they are, so another choice can be made at
    // once.
    if (result == PresetResult::Failed) {
        engine::Log::Warning("Connection error");
        if (avatarBuilder) avatarBuilder->ShowConnectionError();
        co_return;
    }
    // A morph preset clears the morph blended from the morph panel; a plain preset leaves that
    // blend's state alone.
    if (isMorph && morphController) morphController->RemoveMorph();
    // The new face material gets the makeup back.
    if (MakeupController* makeup = MakeupController::Instance()) makeup->TryApplyTextures();
    ShowPanel(false, false);
    ShowObject(builderPanel, true);
    if (faceBuilderPartsController) faceBuilderPartsController->ShowPanel(true);
    // A morph preset goes to tab 1 even when the category controller is inactive, a plain preset
    // only when it is active. The camera is reset in the same cases.
    if (categoryController && (isMorph || categoryController->isActiveAndEnabled())) {
        categoryController->ActivateCategory(1, true);
        if (cameraPivot) cameraPivot->ResetCamera();
    }
}

// --- morph panel -------------------------------------------------------------------------------

void FaceBuilderMorphController::ShowPanel(bool show) {
    if (!show) {
        HidePanel();
        return;
    }
    // Camera control stays off while the panel is open; HidePanel turns it on again.
    if (cameraController) {
        cameraController->DeactivateCameraControlls();
        cameraController->ChangePreview(false);
    }
    if (items.empty()) {
        SpawnMorpths();
        SpawnSlider();
    }
    if (closeButton && !closeBound_) {
        closeButton->onClick.Add(this, &FaceBuilderMorphController::ResetPrevious);
        closeBound_ = true;
    }
    // Remembers the state at opening for ResetPrevious. It is read after the slider is spawned,
    // because GetMorphValue answers 0 without one.
    resetVal = GetMorphValue();
    resetMorphID = lastMorph;
    ShowObject(panel, true);
}

void FaceBuilderMorphController::HidePanel() {
    if (cameraController) {
        cameraController->ActivateCameraControlls();
        cameraController->ChangePreview(true);
    }
    // HidePanel may run without an earlier ShowPanel, as it does from the category tabs; the flag
    // then skips the removal.
    if (closeButton && closeBound_)
        closeButton->onClick.Remove(this, &FaceBuilderMorphController::ResetPrevious);
    closeBound_ = false;
    ShowObject(panel, false);
}

void FaceBuilderMorphController::ResetPrevious() {
    // Set silently because the next call forwards the value itself; a notification would apply it
    // twice.
    if (slider) slider->SetValueWithoutNotify(resetVal);
    OnSliderValueChanged(resetVal);
    lastMorph = resetMorphID;
    HidePanel();
}

float FaceBuilderMorphController::GetMorphValue() const { return slider ? slider->value() : 0; }

void FaceBuilderMorphController::SpawnMorpths() {
    DestroyAll(items);
    if (!cellTemplate || !faceBuilderController) return;
    const MorphTable& morphs = faceBuilderController->morphs;
    for (int64_t m : faceBuilderController->ListedMorphs()) {
        // Cells carry the morph's own index, not their place in the list: if the listed morphs are
        // 0, 2 and 5, the third cell is Morph-5 and reports 5.
        PresetListItem& cell = SpawnFrom(cellTemplate, container.get(), "Morph-" + std::to_string(m));
        cell.InitMorphOption(MorphTable::At(morphs.morphNmaes, m), MorphTable::At(morphs.morphBS, m), m,
                             [this](int64_t id) { OnMorphSelected(id); });
        cell.Highlight(m == lastMorph);
        items.push_back(&cell);
    }
}

void FaceBuilderMorphController::SpawnSlider() {
    // The old slider goes first so the holder never collects two. Without a template the reference
    // stays null and the panel works with a value of 0.
    if (slider) engine::Object::Destroy(&slider->gameObject());
    slider = nullptr;
    if (!sliderTemplate) return;
    slider = &SpawnFrom(sliderTemplate, sliderHolder.get(), "MorphSlider");
    slider->InitMorphSlider("", 0, [this](float v) { OnSliderValueChanged(v); });
}

// The textures belong to this controller. Clearing both references makes a repeated call harmless,
// which matters because several paths, OnDestroy among them, end here.
void FaceBuilderMorphController::DropTextures() {
    if (diffuse_) engine::Object::Destroy(diffuse_.get());
    if (normal_) engine::Object::Destroy(normal_.get());
    diffuse_ = normal_ = nullptr;
}

// Forgets the chosen morph without touching its weight on the face; RemoveMorph is the one that
// also sets the weight to 0.
void FaceBuilderMorphController::ResetDefaults() {
    lastMorph = -1;
    accSpawned = false;
    DropTextures();
    if (slider) slider->SetValueWithoutNotify(0);
}

void FaceBuilderMorphController::RemoveMorph() {
    // Must come before lastMorph is cleared, as that is the only record of which weight to zero.
    if (faceBuilderController && lastMorph >= 0) faceBuilderController->SetMorphWeight(lastMorph, 0);
    lastMorph = -1;
    accSpawned = false;
    resetVal = 0;
    resetMorphID = -1;
    DropTextures();
    // Lists that were built are rebuilt, so no cell stays highlighted and the slider starts at 0;
    // otherwise the first ShowPanel builds them.
    if (!items.empty()) {
        SpawnMorpths();
        SpawnSlider();
    }
}

void FaceBuilderMorphController::OnMorphSelected(int64_t index) { StartRoutine(ChooseMorph(index)); }

engine::Routine FaceBuilderMorphController::ChooseMorph(int64_t index) {
    if (!faceBuilderController) co_return;
    const std::string name = MorphTable::At(faceBuilderController->morphs.morphNmaes, index);
    if (avatarBuilder) avatarBuilder->ShowLoadingPanel(true);
    auto set = co_await TextureLoader::GetFacePresetTextures(name, true);
    if (avatarBuilder) avatarBuilder->ShowLoadingPanel(false);
    // Nothing of the previous morph has been changed yet, so a failed load leaves its weight,
    // textures and highlight in place.
    if (!set) {
        if (avatarBuilder) avatarBuilder->ShowConnectionError();
        co_return;
    }
    DropTextures();
    diffuse_ = (*set)[0];
    normal_ = (*set)[1];
    // Only the first two textures are kept. The others in the set are destroyed here, since no
    // reference to them remains afterwards.
    for (size_t i = 2; i < set->size(); ++i)
        if ((*set)[i]) engine::Object::Destroy((*set)[i]);
    const float v = GetMorphValue();
    // The slider position carries over: at 0.4 the old morph drops to 0 and the new one starts at
    // 0.4.
    if (lastMorph >= 0) SetMorphWeight(lastMorph, 0);
    lastMorph = index;
    SetMorphWeight(index, v);
    engine::Material* material = faceBuilderController->GetFaceMaterial();
    if (MorphTable::DropsTextures(index)) {
        DropTextures();
        if (material) {
            material->SetTexture("_morphDiffuse", nullptr);
            material->SetTexture("_morphNormal", nullptr);
            material->SetFloat("_morphValue", 0);
        }
    } else if (material) {
        material->SetTexture("_morphDiffuse", diffuse_.get());
        material->SetTexture("_morphNormal", normal_.get());
        // Without a diffuse texture the blend stays at 0; OnSliderValueChanged keeps to this by
        // writing _morphValue only while diffuse_ is set.
        material->SetFloat("_morphValue", diffuse_ ? v : 0);
    }
    if (slider) slider->InitMorphSlider(name, v, [this](float value) { OnSliderValueChanged(value); });
    faceBuilderController->SetMorph(index);
    for (auto& item : items)
        if (item) item->Highlight(item->GetID() == index);
}

void FaceBuilderMorphController::OnSliderValueChanged(float value) {
    // Until a morph is chosen the slider changes nothing on the face, but ChooseMorph picks up its
    // position.
    if (lastMorph < 0 || !faceBuilderController) return;
    SetMorphWeight(lastMorph, value);
    if (diffuse_)
        if (engine::Material* material = faceBuilderController->GetFaceMaterial())
            material->SetFloat("_morphValue", value);
    faceBuilderController->SetMorphVal(value);
}

}  // namespace Velmorant::Avatars
