/*
 * Runs a renderer description's active features over a target, and implements the feature that
 * blits the target through a material.
 */
#include "engine/gfx/renderer_features.h"

#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"

namespace engine {

void FullScreenBlitFeature::Execute(Camera&, RenderTexture& target) {
    // Without a material, or with one that has no shader, the target is left as it is.
    if (Material* material = settings.blitMaterial.get(); material && material->shader())
        Graphics::Blit(target, target, material, settings.passIndex);
}

RendererFeature* RendererData::Find(std::string_view name) const {
    for (const auto& feature : rendererFeatures)
        if (feature->name() == name) return feature.get();
    return nullptr;
}

void RendererData::Execute(Camera& camera, RenderTexture& target) const {
    // By index: a feature may add another while it runs.
    for (size_t i = 0; i < rendererFeatures.size(); ++i)
        if (rendererFeatures[i]->isActive()) rendererFeatures[i]->Execute(camera, target);
}

}  // namespace engine
