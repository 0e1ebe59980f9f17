#pragma once
// A still sticker laid over the edited media: shows its sprite in the Image of its object and keeps
// the full-size texture that the export writes out. While selected it follows the gestures.

#include <memory>
#include <string>

#include "capture/editor/elements/sticker_gestures.h"
#include "capture/editor/postprocess_element.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/sprite.h"

class StickerPostprocess : public StickerGestures {
public:
    // Shows the sprite; the longer side becomes a fifth of the screen width, aspect kept.
    void SetSprite(engine::Sprite* sprite);
    void SetTexture(engine::Texture2D& texture) { texture_ = &texture; }
    engine::Texture2D* GetTexture() const { return texture_.get(); }

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<StickerPostprocess>(); }
    std::string typeName() const override { return "StickerPostprocess"; }

private:
    engine::Ref<engine::Texture2D> texture_;
};
