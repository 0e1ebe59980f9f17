/*
 * Puts a sprite on the sticker's Image and sizes the sticker's rectangle from the sprite's own
 * dimensions.
 */
#include "capture/editor/elements/sticker_postprocess.h"

#include "capture/editor/elements/element_sizing.h"
#include "engine/gui/image.h"

void StickerPostprocess::SetSprite(engine::Sprite* sprite) {
    if (auto* image = gameObject().GetComponent<engine::Image>()) image->SetSprite(sprite);
    // A null sprite still reaches the Image, but the rectangle keeps its last size.
    if (!sprite) return;
    const engine::Rect r = sprite->rect();
    SizeLongSide(transform(), r.width, r.height, static_cast<float>(engine::Screen::width()) / 5);
}

