#pragma once
// A scrollbar: a value from 0 to 1 along its rectangle, a handle covering `size` of it, and
// optionally a number of steps the value snaps to. A press or a drag sets the value from the
// pointer's place along the rectangle.

#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/gui/selectable.h"

namespace engine {

class Scrollbar : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float value() const { return value_; }
    // Clamped to 0..1 and snapped to the steps; onValueChanged is raised when it moved.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }

    Direction direction = Direction::LeftToRight;
    // Share of the track the handle covers, 0..1.
    float size = 0.2f;
    // 0 or 1: continuous; otherwise the value takes one of that many evenly spaced places.
    int numberOfSteps = 0;
    Event<float> onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }

    // A copy starts without listeners.
    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "Scrollbar"; }

private:
    void Set(float value, bool sendCallback);
    void UpdateDrag(const PointerEventData& eventData);

    float value_ = 0;
};

}  // namespace engine
