#pragma once
// On the root of a camera filter's object: puts the filter's material into the renderer's
// full-screen feature and takes it out again.

#include "engine/core/component.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderer_features.h"

class FilterController : public engine::Component {
public:
    engine::Ref<engine::Material> filerMat;

    // Takes the feature as the filter's pass: its blit material becomes filerMat and it is switched on.
    void ApplyFiler(engine::FullScreenBlitFeature& feature, engine::RendererData& owner);
    void DeactivateFilter();
    void SwitchMaterial(engine::Material* material);

    engine::FullScreenBlitFeature* feature() const { return owner_ ? feature_ : nullptr; }
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<FilterController>(); }
    std::string typeName() const override { return "FilterController"; }

private:
    engine::FullScreenBlitFeature* feature_ = nullptr;
    engine::Ref<engine::RendererData> owner_;  // the feature lives as long as its renderer description
};
