#include "capture/editor/elements/sticker_postprocess.h"

#include "engine/gui/image.h"

void StickerPostprocess::SetSprite(engine::Sprite* sprite) {
    if (auto* image = gameObject().GetComponent<engine::Image>()) image->SetSprite(sprite);
}
