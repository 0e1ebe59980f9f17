/*
 * Validates and creates sprites, defers the painting of their texture and bounds their border.
 * Create checks the arguments, since the constructor takes them as given. PaintOnFirstUse only
 * stores a painter; the first texture() call then runs it through PaintNow.
 */
#include "engine/gui/sprite.h"

#include <algorithm>
#include <cmath>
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
    // Written as conditions that must hold, so a NaN coordinate fails too. Touching the texture's
    // edge is allowed, as is an empty rect.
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
    // The negated comparison also rejects NaN.
    if (!(pixelsPerUnit > 0)) {
        Log::Error("Sprite.Create: pixelsPerUnit must be above 0");
        return nullptr;
    }
    return &AssetStore::Create<Sprite>(*texture, rect, pivot, pixelsPerUnit);
}

void Sprite::PaintOnFirstUse(std::function<void(Texture&)> paint) {
    if (!paint) return;
    paint_ = std::move(paint);
    paintPending_.store(true, std::memory_order_release);
}

// Concurrent callers wait in call_once until the painter finishes. The painter must use the
// texture it is passed: calling texture() on this sprite would re-enter call_once.
void Sprite::PaintNow() const {
    std::call_once(painted_, [this] {
        if (texture_) paint_(*texture_);
        paint_ = nullptr;
        // Cleared last, with release, so a reader that sees false also sees the painted pixels.
        paintPending_.store(false, std::memory_order_release);
    });
}

void Sprite::SetBorder(Vector4 border) {
    // NaN and infinity become 0, not the maximum.
    auto clamp = [](float v, float most) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, most); };
    border.x = clamp(border.x, rect_.width);
    // Left takes precedence: in a rect 10 wide, left 7 and right 6 become 7 and 3.
    border.z = clamp(border.z, rect_.width - border.x);
    border.y = clamp(border.y, rect_.height);
    border.w = clamp(border.w, rect_.height - border.y);
    border_ = border;
}

}  // namespace engine
