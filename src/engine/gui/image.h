#pragma once
// Image shows a sprite; RawImage shows a texture (a camera frame, a render texture).

#include <memory>
#include <string>

#include "engine/gfx/texture.h"
#include "engine/gui/graphic.h"
#include "engine/gui/layout_interfaces.h"
#include "engine/gui/sprite.h"
#include "engine/math/rect.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };

    const Ref<Sprite>& sprite() const { return sprite_; }
    void SetSprite(Sprite* sprite);
    Type type = Type::Simple;
    // Sliced: screen units per sprite pixel of the kept edges are 1 / this (Simple ignores it).
    float pixelsPerUnitMultiplier = 1.0f;
    // The shown part for Filled images, 0..1 (clamped).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool preserveAspect = false;

    // Layout sizes: the sprite's size in pixels.
    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    std::unique_ptr<Component> Clone() const override { return CloneAs<Image>(); }
    std::string typeName() const override { return "Image"; }

private:
    Ref<Sprite> sprite_;
    float fillAmount_ = 1.0f;
};

class RawImage : public Graphic {
public:
    Ref<Texture> texture;
    // The part of the texture shown, in normalised texture coordinates.
    Rect uvRect{0, 0, 1, 1};

    std::unique_ptr<Component> Clone() const override { return CloneAs<RawImage>(); }
    std::string typeName() const override { return "RawImage"; }
};

}  // namespace engine
