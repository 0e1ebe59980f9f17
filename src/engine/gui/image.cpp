#include "engine/gui/image.h"

#include "engine/math/mathf.h"

namespace engine {

void Image::SetSprite(Sprite* sprite) {
    if (sprite_.get() == sprite) return;
    sprite_ = Ref<Sprite>(sprite);
    SetLayoutDirty();
}

void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

float Image::preferredWidth() const { return sprite_ ? sprite_->rect().width : 0; }
float Image::preferredHeight() const { return sprite_ ? sprite_->rect().height : 0; }

}  // namespace engine
