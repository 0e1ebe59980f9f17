/*
 * Ties an anchor's marker and collider to two host events, from Start until OnDestroy. The two
 * initializers each set only their own pair of ids; the pair left at -1 is what lets EffectiveID
 * choose between them.
 */
#include "maskbuilder/anchors/anchor_point.h"

#include "maskbuilder/host/mask_builder_controller.h"

namespace MaskBuilder {

void anchorPoint::Initialize(int id, int mirroredId) {
    id_ = id;
    mirroredId_ = mirroredId;
}

void anchorPoint::InitializeExtra(int extraId, int mirroredExtraId) {
    extraId_ = extraId;
    mirroredExtraId_ = mirroredExtraId;
}

void anchorPoint::ToggleVisibility(bool visible) {
    if (auto* r = mr.get()) r->SetEnabled(visible);
}

void anchorPoint::ToggleAnchorPoint(bool active) {
    if (active) return;
    if (auto* c = collider.get()) c->SetEnabled(false);
}

void anchorPoint::Start() {
    MaskBuilderController::toggleAnchorPoints.Create().AddUnique(this, &anchorPoint::ToggleAnchorPoint);
    MaskBuilderController::toggleAnchorPointsVisibility.Create().AddUnique(this, &anchorPoint::ToggleVisibility);
}

void anchorPoint::OnDestroy() {
    // Handlers are bound to this object, so they must be removed before it goes. A null event has
    // nothing to remove.
    if (auto* e = MaskBuilderController::toggleAnchorPoints.get()) e->Remove(this, &anchorPoint::ToggleAnchorPoint);
    if (auto* e = MaskBuilderController::toggleAnchorPointsVisibility.get())
        e->Remove(this, &anchorPoint::ToggleVisibility);
}

}  // namespace MaskBuilder
