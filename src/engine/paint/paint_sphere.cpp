/*
 * Paints a soft round dab by blending into the texels TexelsInSphere finds, each weakened by its
 * distance from the hit.
 */
#include "engine/paint/paint_sphere.h"

#include <vector>

#include "engine/gfx/texture.h"

namespace engine {

void PaintSphere::PaintAt(const Vector3& position, float pressure) {
    std::vector<uint32_t> texels;
    std::vector<float> distances;
    if (!TexelsInSphere(position, radius, texels, distances) || texels.empty()) return;
    PaintableTexture* layer = ActiveTarget();
    auto pixels = layer->Current()->colorBuffer();
    const Texture* picture = blendTexture.get();
    const int w = layer->width, h = layer->height;
    for (size_t i = 0; i < texels.size(); ++i) {
        // Texels are numbered row by row: in a layer 256 wide, index 515 is x = 3, y = 2.
        const uint32_t index = texels[i];
        Color c = color;
        if (picture) {
            const float u = (static_cast<float>(index % static_cast<uint32_t>(w)) + 0.5f) / static_cast<float>(w);
            const float v = (static_cast<float>(index / static_cast<uint32_t>(w)) + 0.5f) / static_cast<float>(h);
            // With a picture set, blendColor tints it and `color` is not used.
            c = picture->GetPixelBilinear(u, v) * blendColor;
        }
        // distances[i] belongs to texels[i], so the two lists must keep the same order.
        paint::BlendTexel(blendMode, &pixels[static_cast<size_t>(index) * 4], c,
                   opacity * pressure * SphereFalloff(distances[i], radius, hardness));
    }
    layer->Changed();
}

}  // namespace engine
