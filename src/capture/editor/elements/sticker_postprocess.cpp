#include "capture/editor/elements/sticker_postprocess.h"

#include "capture/editor/elements/element_sizing.h"
#include "engine/gui/image.h"
#include "engine/math/quaternion.h"

void StickerPostprocess::SetSprite(engine::Sprite* sprite) {
    if (auto* image = gameObject().GetComponent<engine::Image>()) image->SetSprite(sprite);
    if (!sprite) return;
    const engine::Rect r = sprite->rect();
    SizeLongSide(transform(), r.width, r.height, static_cast<float>(engine::Screen::width()) / 5);
}

void StickerPostprocess::Select() {
    PostprocessElement::Select();
    editor_gestures::Follow(this, true);
}

void StickerPostprocess::Deselect() {
    PostprocessElement::Deselect();
    editor_gestures::Follow(this, false);
}

void StickerPostprocess::Move(engine::Vector2 delta) { editor_gestures::Move(transform(), delta); }
void StickerPostprocess::Pinching(float delta) { editor_gestures::Pinch(transform(), delta, limits()); }
void StickerPostprocess::Rotating(float angle) { editor_gestures::Twist(transform(), angle, limits()); }

void StickerPostprocess::Rotate(float angle) {
    transform().SetLocalRotation(transform().localRotation() * engine::Quaternion::Euler(0, 0, 2 * angle));
}
