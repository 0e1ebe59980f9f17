/*
 * Computes a display box for a picture from its aspect and shrinks oversized textures.
 */
#include "library/preview/picture_fit.h"

#include <algorithm>
#include <cmath>

#include "backend/sticker_loading_tool.h"
#include "engine/gfx/texture2d.h"

namespace Library {

engine::Vector2 AspectBox(engine::Vector2 parent, int width, int height) {
    if (width <= 0 || height <= 0 || !(parent.x > 0) || !(parent.y > 0)) return parent;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // In a 100 by 100 parent, a 200 by 100 picture gets 200 by 100 and a 100 by 200 one gets 100
    // by 200.
    if (aspect > 1) return {parent.y * aspect, parent.y};
    return {parent.x, parent.x / aspect};
}

void CapShownSize(engine::Texture2D& texture) {
    const int most = StickerLoadingTool::MaxTextureSize;
    const int w = texture.width(), h = texture.height();
    if (w <= most && h <= most) return;
    const double scale = static_cast<double>(most) / std::max(w, h);
    // A very thin picture could round to 0 on its short side, hence the floor of 1.
    texture.ScaleBilinear(std::max(1, static_cast<int>(std::lround(w * scale))),
                          std::max(1, static_cast<int>(std::lround(h * scale))));
}

}  // namespace Library
