/*
 * Instantiates a mask template once per face slot and initialises each copy's controller, slot 0
 * as the original and later slots from its mask data.
 */
#include "facetracking/masks/mask_slots.h"

#include "facetracking/effects/face_action_units_controller.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/mask_assets.h"
#include "facetracking/tracker/tracker_basic.h"

namespace FaceTracker {

std::vector<FaceMaskController*> SpawnMaskOnAllSlots(const engine::GameObject& maskTemplate, engine::Transform* parent) {
    const MaskAssets& assets = MaskAssets::Get();
    std::vector<FaceMaskController*> masks;
    for (int slot = 0; slot < TrackerData::MAX_FACES; ++slot) {
        engine::GameObject& copy = engine::GameObject::Instantiate(maskTemplate, parent);
        copy.SetActive(true);
        auto* mask = copy.GetComponent<FaceMaskController>();
        // A copy without a controller stays in the scene but is left out of the result.
        if (!mask) continue;
        mask->SetMeshesAndUVs(nullptr, nullptr, assets.uv, nullptr, nullptr, assets.uv, assets.blendShapeHolder.get());
        // Slot 0 must come first, because later slots read masks.front(). All copies share one
        // template, so if slot 0 had no controller, they have none either.
        if (slot == 0)
            mask->InitAsOriginal({}, {}, assets.alphaMask.get(), assets.alphaMask.get(), nullptr, nullptr, true);
        else
            mask->InitCopy({}, {}, nullptr, masks.front()->GetMaskData());
        mask->SetFaceMaskIndex(slot);
        if (auto* units = copy.GetComponent<FaceActionUnitsController>()) units->SetFaceIndex(slot);
        masks.push_back(mask);
    }
    return masks;
}

}  // namespace FaceTracker
