/*
 * Lends a filter's material to a shared full-screen feature, remembering the feature so later
 * calls can switch it off or swap the material.
 */
#include "capture/filters/filter_controller.h"

void FilterController::ApplyFiler(engine::FullScreenBlitFeature& feature, engine::RendererData& owner) {
    feature_ = &feature;
    owner_ = &owner;
    feature.settings.blitMaterial = filerMat;
    feature.SetActive(true);
}

void FilterController::DeactivateFilter() {
    // feature() gives null before ApplyFiler or once the owner is gone.
    if (auto* f = feature()) f->SetActive(false);
}

void FilterController::SwitchMaterial(engine::Material* material) {
    if (auto* f = feature()) f->settings.blitMaterial = material;
}
