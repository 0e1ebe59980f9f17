#pragma once
// A still sticker laid over the edited media: shows its sprite in the Image of its object and keeps
// the full-size texture that the export writes out. While selected it follows the gestures.

#include <memory>
#include <string>

#include "capture/editor/elements/element_gestures.h"
#include "capture/editor/postprocess_element.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/sprite.h"

class StickerPostprocess : public PostprocessElement {
public:
    float minScale = 0.1f;
    float maxScale = 13;
    int scaleSpeed = 1;
    int rotationSpeed = 1;

    // Shows the sprite; the longer side becomes a fifth of the screen width, aspect kept.
    void SetSprite(engine::Sprite* sprite);
    void SetTexture(engine::Texture2D& texture) { texture_ = &texture; }
    engine::Texture2D* GetTexture() const { return texture_.get(); }

    void Select() override;
    void Deselect() override;
    void Move(engine::Vector2 delta);
    void Pinching(float delta);
    void Rotating(float angle);
    // Outside the gesture path: a turn of 2 x angle degrees, and a width change of pinch x 128.
    void Rotate(float angle);
    void Pinch(float pinch) { editor_gestures::PinchWidth(transform(), pinch); }

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<StickerPostprocess>(); }
    std::string typeName() const override { return "StickerPostprocess"; }

private:
    editor_gestures::Limits limits() const { return {minScale, maxScale, scaleSpeed, rotationSpeed}; }
    engine::Ref<engine::Texture2D> texture_;
};
