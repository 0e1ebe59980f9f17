/*
 * Turns the three drag interface calls into three events, so that other objects can follow a drag
 * without implementing the interfaces. The PointerEventData is passed on by reference, so what a
 * listener changes in it is seen by the caller too.
 */
#pragma once
// Relays the drag callbacks of its object, with the pointer data, to whoever listens.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gui/event_interfaces.h"

namespace Postprocess::UI {

class PanelDragHelper : public engine::Component,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
public:
    engine::Event<engine::PointerEventData&> OnDragBegin;
    engine::Event<engine::PointerEventData&> OnDragEnd;
    // Raised from OnDrag, so it fires while the drag goes on, not when the pointer rests.
    engine::Event<engine::PointerEventData&> OnDragStill;

    PanelDragHelper() = default;
    // A copy starts without listeners.
    PanelDragHelper(const PanelDragHelper& other) : Component(other) {}

    void OnBeginDrag(engine::PointerEventData& eventData) override { OnDragBegin.Raise(eventData); }
    void OnDrag(engine::PointerEventData& eventData) override { OnDragStill.Raise(eventData); }
    void OnEndDrag(engine::PointerEventData& eventData) override { OnDragEnd.Raise(eventData); }

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<PanelDragHelper>(); }
    std::string typeName() const override { return "PanelDragHelper"; }
};

}  // namespace Postprocess::UI
