/*
 * A pointer position becomes a fraction of the track in UpdateDrag, a value of the range in
 * SetNormalizedValue, and is stored by Set. Set is the one place that clamps, compares and raises
 * the event, and the range setters go through it as well.
 */
#include "engine/gui/slider.h"

#include <algorithm>

#include "engine/gui/rect_transform.h"
#include "engine/math/mathf.h"

namespace engine {

// The ends may be given in either order: with min 10 and max 0, a request for 12 gives 10.
float Slider::Clamp(float v) const {
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    float c = Mathf::Clamp(v, lo, hi);
    return wholeNumbers_ ? Mathf::Round(c) : c;
}

void Slider::Set(float value, bool sendCallback) {
    float v = Clamp(value);
    // Compared after clamping, so asking for 5 when the value is already at a maximum of 1 raises
    // nothing.
    if (v == value_) return;
    value_ = v;
    if (sendCallback) onValueChanged.Raise(value_);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float value) { SetValue(Mathf::Lerp(minValue_, maxValue_, value)); }

void Slider::SetMinValue(float v) {
    if (v == minValue_) return;
    minValue_ = v;
    // Setting the current value again applies the new limit: a value of 1 drops to 0.5 when the
    // maximum becomes 0.5.
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (v == maxValue_) return;
    maxValue_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool v) {
    if (v == wholeNumbers_) return;
    wholeNumbers_ = v;
    Set(value_, true);
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* rt = rectTransform();
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocalPoint(eventData.position, local)) return;
    Rect r = rt->rect();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float size = vertical ? r.height : r.width;
    if (size <= 0) return;
    // Measured from the rectangle's low edge: with xMin -50 and width 200, local x 0 gives 0.25,
    // or 0.75 when reversed.
    float t = Mathf::Clamp01(((vertical ? local.y : local.x) - (vertical ? r.yMin() : r.xMin())) / size);
    SetNormalizedValue(reverse ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (!IsActive() || !IsInteractable() || eventData.button != PointerEventData::InputButton::Left) return;
    Selectable::OnPointerDown(eventData);
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (!IsActive() || !IsInteractable() || eventData.button != PointerEventData::InputButton::Left) return;
    UpdateDrag(eventData);
}

std::unique_ptr<Component> Slider::Clone() const {
    auto copy = CloneAs<Slider>();
    static_cast<Slider&>(*copy).onValueChanged.Clear();
    return copy;
}

}  // namespace engine
