/*
 * Lets other code follow a slider handle through two optional callbacks and held(), while the
 * slider still receives the presses and drags.
 */
#pragma once
// The handle of a slider: reports press and release (once, at the end of a drag when dragging) and
// passes drags on to the slider.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/event_interfaces.h"
#include "engine/gui/slider.h"

namespace Velmorant::UI {

class DragableHandler : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
public:
    engine::Ref<engine::Slider> slider;
    // Runs on the press, before a drag has begun, and not again for each movement.
    std::function<void()> onDrag;
    std::function<void()> onRelease;

    // Replaces both callbacks; an empty one is skipped when its moment comes.
    void InitHandler(std::function<void()> dragAction, std::function<void()> releaseAction) {
        onDrag = std::move(dragAction);
        onRelease = std::move(releaseAction);
    }
    bool held() const { return pHeld_; }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<DragableHandler>(); }
    std::string typeName() const override { return "DragableHandler"; }

private:
    void Release();

    // Set by the first press and cleared in Release; while it is set, further presses still reach
    // the slider but are not reported.
    bool pHeld_ = false;
};

}  // namespace Velmorant::UI
