/*
 * Copies the colour buffer of the registered screen texture into a new texture asset, or creates
 * one of the screen's size when no created source is set, so that the caller gets a texture either
 * way.
 */
#include "engine/gfx/screen_capture.h"

#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"

namespace engine {
namespace {
Ref<RenderTexture>& Source() {
    static Ref<RenderTexture> source;
    return source;
}
}  // namespace

// Only one source is held, and a later call replaces it.
void ScreenCapture::SetScreenSource(Ref<RenderTexture> screen) { Source() = std::move(screen); }

Texture2D& ScreenCapture::CaptureScreenshotAsTexture() {
    RenderTexture* screen = Source().get();
    if (screen && screen->IsCreated()) {
        auto& tex = AssetStore::Create<Texture2D>(screen->width(), screen->height());
        tex.LoadRawTextureData(screen->colorBuffer());
        tex.Apply();
        return tex;
    }
    auto& tex = AssetStore::Create<Texture2D>(Screen::width(), Screen::height());
    tex.Apply();
    return tex;
}

}  // namespace engine
