// The morphs panel's accessories: a blended morph past 0.3 wears its accessory; below 0.3 it goes
// and a morph preset's own accessory comes back.

#include "avatars/builder/builder_panels.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/hair_accessories_spawner.h"
#include "ui/colours/bs_slider.h"

namespace Velmorant::Avatars {

namespace {
// Slider movement and preset choice both drive one worn accessory through the spawner, and this
// threshold decides which of them has the say. SetMorphWeight acts only when the weight crosses
// it, with accSpawned remembering the side, while the two preset methods stand back as long as the
// slider is at or above it.
constexpr float kAccessoryWeight = 0.3f;
}

void FaceBuilderMorphController::SetMorphWeight(int64_t index, float v) {
    if (!faceBuilderController) return;
    FaceBuilderController& faces = *faceBuilderController;
    faces.SetMorphWeight(index, v);
    if (!accessoriesController) return;
    const MorphTable& morphs = faces.morphs;
    // Both comparisons are strict, so exactly 0.3 changes nothing: 0.2, 0.3, 0.35 switches at
    // 0.35, and going back through 0.3 to 0.25 switches again at 0.25. accSpawned is set even when
    // the morph has no accessory, so the preset's own one is cleared once and still restored on
    // the way down.
    if (v > kAccessoryWeight && !accSpawned) {
        engine::GameObject* accessory = morphs.GetMorphAccessory(lastMorph);
        if (accessory) accessoriesController->SpawnMorphAccessorie(accessory, lastMorph);
        else accessoriesController->DestroyMorphAccessories();
        accSpawned = true;
        faces.SetBSValue(FaceBuilderController::kNoEars, accessory ? 1 : 0);
    } else if (v < kAccessoryWeight && accSpawned) {
        const FaceConfig& config = FaceBuilderController::currentConfig();
        engine::GameObject* presetAccessory =
            config.presetIsMorph && config.preset >= 0 ? morphs.GetMorphAccessory(config.preset) : nullptr;
        if (presetAccessory) accessoriesController->SpawnMorphAccessorie(presetAccessory, config.preset);
        else accessoriesController->DestroyMorphAccessories();
        faces.SetBSValue(FaceBuilderController::kNoEars, presetAccessory ? 1 : 0);
        accSpawned = false;
    }
}

// True only when an accessory was spawned. The kNoEars blendshape is not touched here, unlike in
// SetMorphWeight.
bool FaceBuilderMorphController::SpawnMorphPresetAcc(int64_t id) {
    if (slider && slider->value() >= kAccessoryWeight) return false;
    engine::GameObject* accessory = faceBuilderController ? faceBuilderController->morphs.GetMorphAccessory(id) : nullptr;
    if (accessory && accessoriesController) {
        accessoriesController->SpawnMorphAccessorie(accessory, id);
        return true;
    }
    if (accessoriesController) accessoriesController->DestroyMorphAccessories();
    return false;
}

void FaceBuilderMorphController::DestroyMorphPresetAcc() {
    if (slider && slider->value() >= kAccessoryWeight) return;
    if (accessoriesController) accessoriesController->DestroyMorphAccessories();
}

}  // namespace Velmorant::Avatars
