/*
 * Blends textured quads into a texture in software, later quads over earlier ones. Each quad
 * becomes a scaled bounding box cut to the picture, and pixels whose centres fall inside it are
 * sampled and mixed with what the picture already holds.
 */
#include "engine/gui/overlay_capture.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/texture2d.h"

namespace engine {

void DrawOverlayQuads(const std::vector<OverlayQuad>& quads, Texture2D& target, float scaleX, float scaleY) {
    const int width = target.width(), height = target.height();
    for (const OverlayQuad& quad : quads) {
        float x0 = quad.corners[0].x, x1 = quad.corners[0].x, y0 = quad.corners[0].y, y1 = quad.corners[0].y;
        for (const auto& c : quad.corners) {
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
        x0 *= scaleX;
        x1 *= scaleX;
        y0 *= scaleY;
        y1 *= scaleY;
        // The negated comparisons also reject extents that are NaN, which would otherwise reach
        // the integer casts.
        if (!(x1 > x0) || !(y1 > y0) || quad.color.a <= 0) continue;
        // Takes in every pixel the box touches; the centre tests then narrow it. From 1.6 to 3.4
        // the range is pixels 1 to 3, and only pixel 2, centred at 2.5, is drawn.
        const int px0 = std::max(0, static_cast<int>(std::floor(x0))), px1 = std::min(width, static_cast<int>(std::ceil(x1)));
        const int py0 = std::max(0, static_cast<int>(std::floor(y0))), py1 = std::min(height, static_cast<int>(std::ceil(y1)));
        // A pixel whose centre lies on the far edge belongs to the next quad, so quads that meet
        // (a sliced image's parts, a text's glyphs) never draw a pixel twice.
        for (int y = py0; y < py1; ++y) {
            const float v = (static_cast<float>(y) + 0.5f - y0) / (y1 - y0);
            if (v < 0 || v >= 1) continue;
            for (int x = px0; x < px1; ++x) {
                const float u = (static_cast<float>(x) + 0.5f - x0) / (x1 - x0);
                if (u < 0 || u >= 1) continue;
                Color src = quad.color;
                if (quad.texture)
                    src = src * quad.texture->GetPixelBilinear(quad.uv.x + u * quad.uv.width, quad.uv.y + v * quad.uv.height);
                if (src.a <= 0) continue;
                const Color dst = target.GetPixel(x, y);
                // Colour products may exceed 1; without the cap the weight of the old pixel would
                // turn negative.
                const float a = std::min(1.0f, src.a);
                target.SetPixel(x, y, Color{src.r * a + dst.r * (1 - a), src.g * a + dst.g * (1 - a),
                                            src.b * a + dst.b * (1 - a), a + dst.a * (1 - a)});
            }
        }
    }
}

}  // namespace engine
