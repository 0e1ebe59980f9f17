/*
 * Manages the CPU storage of a render target: colour sits in the base texture's pixels_, depth in
 * depth_, and created_ gates clearing and colour exchange. Create and a successful exchange bump
 * the update count, while clearing leaves it alone. Clear is ClearRows over the full height, so a
 * whole clear and a partial one share the same path.
 */
#include "engine/gfx/render_texture.h"

#include <algorithm>
#include <cstring>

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
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<float>().swap(depth_);
    created_ = false;
}

bool RenderTexture::ExchangeColorBuffer(std::vector<uint8_t>& storage) {
    if (!created_ || storage.size() != pixels_.size()) return false;
    pixels_.swap(storage);
    IncrementUpdateCount();
    return true;
}

void RenderTexture::Clear(bool clearDepth, bool clearColor, const Color& background, float depthValue) {
    ClearRows(0, height() - 1, clearDepth, clearColor, background, depthValue);
}

void RenderTexture::ClearRows(int firstRow, int lastRow, bool clearDepth, bool clearColor,
                              const Color& background, float depthValue) {
    if (!created_) return;
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, height() - 1);
    if (firstRow > lastRow) return;
    // Both count pixels: at width 100, rows 2..4 give first 200 and count 300, so colour starts at
    // byte 800 and depth at element 200.
    const size_t first = static_cast<size_t>(firstRow) * width(), count = static_cast<size_t>(lastRow - firstRow + 1) * width();
    if (clearColor) {
        const Color32 c(background);
        const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
        uint32_t word;
        std::memcpy(&word, bytes, 4);
        uint8_t* pixels = pixels_.data() + first * 4;
        // Four equal channels, as in transparent black, make the fill a single repeated byte.
        if (c.r == c.g && c.g == c.b && c.b == c.a) {
            std::memset(pixels, c.r, count * 4);
        } else {
            for (size_t i = 0; i < count; ++i) std::memcpy(pixels + i * 4, &word, 4);
        }
    }
    if (clearDepth && !depth_.empty()) std::fill_n(depth_.begin() + static_cast<std::ptrdiff_t>(first), count, depthValue);
}

}  // namespace engine
