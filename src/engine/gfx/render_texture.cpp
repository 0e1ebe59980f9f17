#include "engine/gfx/render_texture.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(width, height, TextureFormat::RGBA32, false), depthBits_(std::max(0, depthBits)) {}

bool RenderTexture::Create() {
    if (created_) return true;
    if (width() == 0 || height() == 0) return false;
    ResetStorage(width(), height(), TextureFormat::RGBA32, true);
    if (hasDepth()) depth_.assign(static_cast<size_t>(width()) * height(), 1.0f);
    created_ = true;
    IncrementUpdateCount();
    return true;
}

void RenderTexture::Release() {
    ResetStorage(width(), height(), TextureFormat::RGBA32, false);
    std::vector<float>().swap(depth_);
    created_ = false;
}

void RenderTexture::Clear(bool clearDepth, bool clearColor, const Color& background, float depthValue) {
    if (!created_) return;
    if (clearColor) {
        Color32 c(background);
        for (size_t i = 0; i < pixels_.size(); i += 4) {
            pixels_[i] = c.r, pixels_[i + 1] = c.g, pixels_[i + 2] = c.b, pixels_[i + 3] = c.a;
        }
    }
    if (clearDepth) std::fill(depth_.begin(), depth_.end(), depthValue);
}

}  // namespace engine
