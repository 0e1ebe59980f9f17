/*
 * Runs the camera's picture through a material in two blits, and leaves the target as it was when
 * disabled or when the material, its shader or the temporary texture is missing.
 */
#include "capture/filters/my_blit_feature.h"

#include "engine/gfx/graphics.h"
#include "engine/gfx/render_texture.h"

void MyBlitFeature::Execute(engine::Camera&, engine::RenderTexture& target) {
    engine::Material* material = settings.MaterialToBlit.get();
    if (!settings.IsEnabled || !material || !material->shader()) return;
    engine::RenderTexture* temporary = engine::RenderTexture::GetTemporary(target.width(), target.height());
    if (!temporary) return;
    engine::Graphics::Blit(target, *temporary, material, 0);
    // The detour is needed because one blit should not read and write the same texture.
    engine::Graphics::Blit(*temporary, target);
    engine::RenderTexture::ReleaseTemporary(temporary);
}
