/*
 * Forwards presses and drags to the slider and uses pHeld_ to pair each reported press with one
 * release.
 */
#include "ui/colours/dragable_handler.h"

#include "engine/core/clone_map.h"
#include "engine/gui/event_data.h"

namespace Velmorant::UI {

void DragableHandler::Remap(const engine::CloneMap& map) { map.Remap(slider); }

void DragableHandler::OnPointerDown(engine::PointerEventData& eventData) {
    if (slider) slider->OnPointerDown(eventData);
    if (pHeld_) return;
    pHeld_ = true;
    if (onDrag) onDrag();
}

void DragableHandler::OnPointerUp(engine::PointerEventData& eventData) {
    // While dragging, the release is left to OnEndDrag, so onRelease does not run twice.
    if (pHeld_ && !eventData.dragging) Release();
}

void DragableHandler::OnDrag(engine::PointerEventData& eventData) {
    if (slider) slider->OnDrag(eventData);
}

void DragableHandler::OnEndDrag(engine::PointerEventData&) {
    if (pHeld_) Release();
}

void DragableHandler::Release() {
    // Cleared first, so held() is already false inside onRelease.
    pHeld_ = false;
    if (onRelease) onRelease();
}

}  // namespace Velmorant::UI
