/*
 * Renders a colour bar's gradient into a texture it owns and shows it on the given image,
 * replacing the one from the previous redraw.
 */
#include "ui/colours/bar_gradient.h"

#include "engine/core/asset.h"
#include "engine/gfx/graphics.h"

namespace Velmorant::UI {

void BarGradient::Redraw(engine::RawImage* image, const engine::Material* material,
                         const std::function<void(engine::Material&)>& setValues) {
    if (!image) return;
    // Freed first, so repeated redraws hold at most one texture.
    Release();
    auto& rt = engine::AssetStore::Create<engine::RenderTexture>(512, 4, 0);
    rt.Create();
    if (material) {
        // `setValues` changes this temporary copy, leaving the caller's material as it was.
        auto& copy = engine::AssetStore::Create<engine::Material>(*material);
        if (setValues) setValues(copy);
        engine::Graphics::Blit(rt, rt, &copy);
        engine::Object::DestroyImmediate(&copy);
    }
    image->texture = &rt;
    own_ = &rt;
}

void BarGradient::Release() {
    if (own_) engine::Object::DestroyImmediate(own_.get());
    own_ = nullptr;
}

}  // namespace Velmorant::UI
