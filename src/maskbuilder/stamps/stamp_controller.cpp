/*
 * Lays a whole-face picture over the fill painter's target in one step.
 */
#include "maskbuilder/stamps/stamp_controller.h"

#include "engine/core/game_object.h"

namespace MaskBuilder {

// Null when this object has no fill painter, so callers test the result; a miss is not remembered
// and the next call looks again.
engine::PaintFill* StampController::Fill() {
    if (!paintFill) paintFill = gameObject().GetComponent<engine::PaintFill>();
    return paintFill.get();
}

engine::PaintableTexture* StampController::GetTargetTexture() {
    engine::PaintFill* fill = Fill();
    return fill ? fill->target.get() : nullptr;
}

void StampController::SetStamp(engine::Texture* texture, const engine::Color& color, engine::Collider* collider) {
    engine::PaintFill* fill = Fill();
    if (!fill) return;
    // Colour, opacity and picture go in before the hit, and the undo state is stored ahead of it
    // too, or that state would already contain the new stamp.
    fill->color = color;
    fill->opacity = color.a;
    fill->texture = texture;
    // Only the stamp layer: the other layers keep their redo steps.
    if (engine::PaintableTexture* layer = fill->target.get()) layer->StoreState();
    fill->HandleHitPoint(false, collider, engine::Vector3{}, engine::Quaternion::identity, 1, this);
}

void StampController::SetTextureDirectly(const engine::Texture* texture) {
    if (engine::PaintFill* fill = Fill()) fill->FillOnce(texture);
}

}  // namespace MaskBuilder
