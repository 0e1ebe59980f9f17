#include "engine/gui/image.h"

#include "engine/math/mathf.h"

namespace engine {

void Image::SetSprite(Sprite* sprite) {
    if (sprite_.get() == sprite) return;
    sprite_ = Ref<Sprite>(sprite);
    SetLayoutDirty();
}

void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

// A Sliced image needs only its kept edges; any other shows the sprite at its size.
float Image::preferredWidth() const {
    if (!sprite_) return 0;
    if (type != Type::Sliced) return sprite_->rect().width;
    return (sprite_->border().x + sprite_->border().z) / (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1);
}
float Image::preferredHeight() const {
    if (!sprite_) return 0;
    if (type != Type::Sliced) return sprite_->rect().height;
    return (sprite_->border().y + sprite_->border().w) / (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1);
}

}  // namespace engine
