/*
 * Turns presses and drags on the bar into a value from 0 to 1. Both pointer handlers convert the
 * position through UpdateDrag, and Set clamps, rounds to steps and notifies only when the value
 * differs.
 */
#include "engine/gui/scrollbar.h"

#include <cmath>

#include "engine/gui/rect_transform.h"
#include "engine/math/mathf.h"

namespace engine {

void Scrollbar::Set(float value, bool sendCallback) {
    // NaN becomes 0, since it would never compare equal below. With 5 steps, 0.6 rounds to 2 / 4 =
    // 0.5.
    float v = std::isnan(value) ? 0.0f : Mathf::Clamp01(value);
    if (numberOfSteps > 1) v = Mathf::Round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    if (v == value_) return;
    value_ = v;
    if (sendCallback) onValueChanged.Raise(value_);
}

void Scrollbar::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* rt = rectTransform();
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocalPoint(eventData.position, local)) return;
    Rect r = rt->rect();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const float length = vertical ? r.height : r.width;
    const float handle = Mathf::Clamp01(size) * length;
    const float travel = length - handle;
    if (length <= 0) return;
    // The handle's centre follows the pointer.
    const float along = (vertical ? local.y - r.yMin() : local.x - r.xMin()) - handle / 2;
    // For a length of 200 and size 0.25, the handle is 50 and the travel 150, so a pointer 100
    // along gives 75 / 150 = 0.5. A handle filling the bar gives 0 before reversal.
    const float t = travel > 0 ? Mathf::Clamp01(along / travel) : 0.0f;
    SetValue(reverse ? 1 - t : t);
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
    if (!IsActive() || !IsInteractable() || eventData.button != PointerEventData::InputButton::Left) return;
    Selectable::OnPointerDown(eventData);
    UpdateDrag(eventData);
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    if (!IsActive() || !IsInteractable() || eventData.button != PointerEventData::InputButton::Left) return;
    UpdateDrag(eventData);
}

std::unique_ptr<Component> Scrollbar::Clone() const {
    auto copy = CloneAs<Scrollbar>();
    // Keeps the copy from notifying the original's listeners.
    static_cast<Scrollbar&>(*copy).onValueChanged.Clear();
    return copy;
}

}  // namespace engine
