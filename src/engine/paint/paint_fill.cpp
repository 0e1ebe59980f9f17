/*
 * Blends a colour, optionally multiplied by a picture, into every texel of the layer. The hit's
 * position plays no part; PaintAt and FillOnce differ only in the picture and strength they pass
 * to Fill.
 */
#include "engine/paint/paint_fill.h"

#include "engine/gfx/texture.h"

namespace engine {

void PaintFill::PaintAt(const Vector3&, float pressure) { Fill(texture.get(), opacity * pressure); }

// No pressure applies here, and a null picture fills with the plain colour.
void PaintFill::FillOnce(const Texture* picture) { Fill(picture, opacity); }

void PaintFill::Fill(const Texture* picture, float strength) {
    PaintableTexture* layer = ActiveTarget();
    if (!layer || !(strength > 0)) return;
    auto pixels = layer->Current()->colorBuffer();
    const int w = layer->width, h = layer->height;
    // Equal sizes are read texel for texel, without interpolation. Otherwise the uv is taken at
    // the texel's centre: in a layer 4 wide, x = 0 samples u = 0.125.
    const bool sameSize = picture && picture->width() == w && picture->height() == h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = color;
            if (sameSize)
                c = picture->GetPixel(x, y) * color;
            else if (picture)
                c = picture->GetPixelBilinear((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                              (static_cast<float>(y) + 0.5f) / static_cast<float>(h)) *
                    color;
            paint::BlendTexel(blendMode, &pixels[(static_cast<size_t>(y) * w + x) * 4], c, strength);
        }
    layer->Changed();
}

}  // namespace engine
