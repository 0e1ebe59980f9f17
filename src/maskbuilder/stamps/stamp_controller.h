#pragma once
// The stamp painter: a fill painter laying a whole-face stamp picture, tinted, over its target
// layer in one step, with one undo state stored on that layer first.

#include <string>

#include "engine/core/component.h"
#include "engine/gfx/texture.h"
#include "engine/math/color.h"
#include "engine/paint/paint_fill.h"
#include "engine/physics/collider.h"

namespace MaskBuilder {

class StampController : public engine::Component {
public:
    engine::Ref<engine::PaintFill> paintFill;  // on this object, found on first use

    void SetStamp(engine::Texture* texture, const engine::Color& color, engine::Collider* collider);
    engine::PaintableTexture* GetTargetTexture();
    // Fills the target once with the picture.
    void SetTextureDirectly(const engine::Texture* texture);

    std::string typeName() const override { return "StampController"; }

private:
    engine::PaintFill* Fill();
};

}  // namespace MaskBuilder
