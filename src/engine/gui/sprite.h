#pragma once
// A rectangle of a texture to show in an Image.

#include <atomic>
#include <functional>
#include <mutex>

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "engine/gfx/texture.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Sprite : public Asset {
public:
    // Use Create, which checks the arguments.
    Sprite(Texture& texture, Rect rect, Vector2 normalizedPivot, float pixelsPerUnit);

    // A sprite of rect (texture pixels) with the pivot given as a fraction of rect. None, with an
    // error in the log, without a texture, for a rect outside the texture or pixelsPerUnit <= 0.
    static Sprite* Create(Texture* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                          float pixelsPerUnit = 100);

    // The texture, painted first if a painter is still pending.
    const Ref<Texture>& texture() const {
        if (paintPending_.load(std::memory_order_acquire)) PaintNow();
        return texture_;
    }
    // Leaves the texture's pixels to `paint`, run once when the texture is first asked for (a
    // picture made for a screen that may never show costs nothing until it does).
    void PaintOnFirstUse(std::function<void(Texture&)> paint);
    Rect rect() const { return rect_; }
    // The pivot in pixels from the rect's lower left corner.
    Vector2 pivot() const { return Vector2::Scale(normalizedPivot_, rect_.size()); }
    Vector2 normalizedPivot() const { return normalizedPivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The edges a Sliced Image keeps unstretched, in pixels: left, bottom, right, top (x, y, z, w).
    // Clamped into the rect.
    Vector4 border() const { return border_; }
    void SetBorder(Vector4 border);

private:
    void PaintNow() const;

    Ref<Texture> texture_;
    mutable std::function<void(Texture&)> paint_;
    mutable std::once_flag painted_;
    mutable std::atomic<bool> paintPending_{false};
    Rect rect_;
    Vector2 normalizedPivot_;
    float pixelsPerUnit_;
    Vector4 border_{0, 0, 0, 0};
};

}  // namespace engine
