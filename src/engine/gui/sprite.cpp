#include "engine/gui/sprite.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

Sprite::Sprite(Texture& texture, Rect rect, Vector2 normalizedPivot, float pixelsPerUnit)
    : Asset(texture.name()),
      texture_(&texture),
      rect_(rect),
      normalizedPivot_(normalizedPivot),
      pixelsPerUnit_(pixelsPerUnit) {}

Sprite* Sprite::Create(Texture* texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) {
        Log::Error("Sprite.Create: no texture");
        return nullptr;
    }
    bool inside = rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 &&
                  rect.xMax() <= static_cast<float>(texture->width()) &&
                  rect.yMax() <= static_cast<float>(texture->height());
    if (!inside) {
        Log::Error("Sprite.Create: rect (" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
                   std::to_string(rect.width) + ", " + std::to_string(rect.height) + ") lies outside the " +
                   std::to_string(texture->width()) + "x" + std::to_string(texture->height()) + " texture '" +
                   texture->name() + "'");
        return nullptr;
    }
    if (!(pixelsPerUnit > 0)) {
        Log::Error("Sprite.Create: pixelsPerUnit must be above 0");
        return nullptr;
    }
    return &AssetStore::Create<Sprite>(*texture, rect, pivot, pixelsPerUnit);
}

}  // namespace engine
