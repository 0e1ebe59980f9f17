/*
 * Softens the layer under a hit: the block of texels around the sphere is copied, blurred as a
 * whole, and blended back only where the sphere reaches.
 */
#include "engine/paint/paint_sphere_blur.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/gfx/texture2d.h"
#include "engine/image/gaussian_blur.h"

namespace engine {

void PaintSphereBlur::PaintAt(const Vector3& position, float pressure) {
    std::vector<uint32_t> texels;
    std::vector<float> distances;
    if (!TexelsInSphere(position, radius, texels, distances) || texels.empty()) return;
    PaintableTexture* layer = ActiveTarget();
    const int w = layer->width, h = layer->height;
    const int s = std::clamp(sigma, 1, 64);
    // Starts inside out, so the first texel sets all four bounds.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (uint32_t index : texels) {
        const int x = static_cast<int>(index % static_cast<uint32_t>(w)), y = static_cast<int>(index / static_cast<uint32_t>(w));
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // A Gaussian has almost faded out at three sigma, so this border lets the outer texels blur
    // with their real neighbours. A sigma of 4 adds 12 texels a side, cut at the layer's edges.
    const int margin = 3 * s;
    x0 = std::max(0, x0 - margin);
    y0 = std::max(0, y0 - margin);
    x1 = std::min(w - 1, x1 + margin);
    y1 = std::min(h - 1, y1 + margin);
    const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    auto pixels = layer->Current()->colorBuffer();
    // Blurring a copy keeps the texels outside the sphere unchanged in the layer.
    Texture2D patch(bw, bh);
    auto data = patch.GetRawTextureData();
    for (int y = 0; y < bh; ++y)
        std::memcpy(&data[static_cast<size_t>(y) * bw * 4], &pixels[(static_cast<size_t>(y + y0) * w + x0) * 4],
                    static_cast<size_t>(bw) * 4);
    // A failed blur leaves before anything is written or reported as changed.
    if (!image::GaussianBlur(patch, s)) return;
    for (size_t i = 0; i < texels.size(); ++i) {
        const int x = static_cast<int>(texels[i] % static_cast<uint32_t>(w)), y = static_cast<int>(texels[i] / static_cast<uint32_t>(w));
        // Layer coordinates less the block's corner: with x0 = 10, layer column 14 is patch column
        // 4.
        const uint8_t* b = &data[(static_cast<size_t>(y - y0) * bw + (x - x0)) * 4];
        paint::BlendTexel(paint::BlendMode::Replace, &pixels[texels[i] * 4ull], Color32(b[0], b[1], b[2], b[3]),
                   opacity * pressure * SphereFalloff(distances[i], radius, hardness));
    }
    layer->Changed();
}

}  // namespace engine
