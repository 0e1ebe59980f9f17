/*
 * Turns the two virtual pointer callbacks into events, so that another class can listen to this
 * graphic without implementing the pointer interfaces itself.
 */
#pragma once
// Forwards the pointer-down and pointer-up callbacks of the button graphic it sits on.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gui/event_interfaces.h"

class PointerHandler : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler {
public:
    // The data goes by reference, so what one listener changes in it is seen by the next.
    engine::Event<engine::PointerEventData&> onPointerDown;
    engine::Event<engine::PointerEventData&> onPointerUp;

    void OnPointerDown(engine::PointerEventData& eventData) override { onPointerDown.Raise(eventData); }
    void OnPointerUp(engine::PointerEventData& eventData) override { onPointerUp.Raise(eventData); }

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<PointerHandler>(); }
    std::string typeName() const override { return "PointerHandler"; }
};
