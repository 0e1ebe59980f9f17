/*
 * Passes pointer events straight to a single callback and keeps no press state, so a receiver that
 * needs to pair presses with releases must do so itself.
 */
#pragma once
// Reports press (true) and release (false) of its object to one action.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/event_interfaces.h"

namespace Velmorant::UI {

class PointerHandler : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    std::function<void(bool)> m_onPointerAction;

    // Replaces the earlier action; an empty one turns reporting off, since both handlers test it
    // first.
    void Init(std::function<void(bool)> action) { m_onPointerAction = std::move(action); }
    void OnPointerDown(engine::PointerEventData&) override {
        if (m_onPointerAction) m_onPointerAction(true);
    }
    void OnPointerUp(engine::PointerEventData&) override {
        if (m_onPointerAction) m_onPointerAction(false);
    }

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<PointerHandler>(); }
    std::string typeName() const override { return "PointerHandler"; }
};

}  // namespace Velmorant::UI
