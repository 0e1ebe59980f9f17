#include "facetracking/tracker/grey_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/gfx/material.h"
#include "engine/gfx/texture2d.h"

namespace FaceTracker {

void ConvertToGrey(const engine::Texture& source, engine::Texture2D& dst, int orientationDegrees, bool mirrored) {
    const int sw = source.width(), sh = source.height();
    const int dw = dst.width(), dh = dst.height();
    auto out = dst.GetRawTextureData();
    const auto in = source.GetRawTextureData();
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || out.size() < static_cast<size_t>(dw) * dh) return;
    const int bpp = source.bytesPerPixel();
    const int turns = ((static_cast<int>(std::lround(orientationDegrees / 90.0)) % 4) + 4) % 4;

    auto luma = [&](int x, int y) -> uint8_t {
        const uint8_t* p = in.data() + (static_cast<size_t>(y) * sw + x) * bpp;
        if (bpp == 1) return p[0];
        return static_cast<uint8_t>((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8);
    };
    for (int dy = 0; dy < dh; ++dy) {
        const float v = (dy + 0.5f) / dh;
        for (int dx = 0; dx < dw; ++dx) {
            float u = (dx + 0.5f) / dw;
            if (mirrored) u = 1 - u;
            // Undo the clockwise turn to find the source point.
            float su, sv;
            switch (turns) {
                case 1: su = 1 - v, sv = u; break;
                case 2: su = 1 - u, sv = 1 - v; break;
                case 3: su = v, sv = 1 - u; break;
                default: su = u, sv = v; break;
            }
            int sx = std::clamp(static_cast<int>(su * sw), 0, sw - 1);
            int sy = std::clamp(static_cast<int>(sv * sh), 0, sh - 1);
            out[static_cast<size_t>(dy) * dw + dx] = luma(sx, sy);
        }
    }
    dst.Apply();
}

void ConvertToGrey(const engine::Texture& source, engine::Texture2D& dst, const engine::Material& material) {
    ConvertToGrey(source, dst, material.GetInt("_Orientation"), material.GetInt("_Mirrored") == 1);
}

}  // namespace FaceTracker
