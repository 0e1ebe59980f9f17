#pragma once
// A slider over minValue..maxValue. The value is clamped (and rounded with wholeNumbers); a press
// or a drag sets it from the pointer's place along the slider's rectangle.

#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/gui/selectable.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float value() const { return value_; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // 0..1 across the range.
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // Changing the range or rounding re-clamps the value (raising onValueChanged when it moves).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);

    Direction direction = Direction::LeftToRight;
    Event<float> onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    // Slider drags begin with the first movement.
    void OnInitializePotentialDrag(PointerEventData& eventData) override {
        eventData.useDragThreshold = false;
    }

    // A copy starts without listeners.
    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "Slider"; }

private:
    float Clamp(float v) const;
    void Set(float value, bool sendCallback);
    void UpdateDrag(const PointerEventData& eventData);

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace engine
