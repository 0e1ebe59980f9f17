/*
 * Measures the children of a group and places them in a row or column. The horizontal input step
 * collects the children, and every later step of the pass reuses that list, so it has to come
 * first. Each axis is then measured into totals, which the placing step for the same axis reads
 * back to share out the room. After the vertical placing, the children and the group's size are
 * recorded. LateUpdate compares that record with the current state to decide whether a new layout
 * is due.
 */
#include "engine/gui/layout_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/gui/layout_element.h"
#include "engine/gui/layout_rebuilder.h"
#include "engine/gui/rect_transform.h"
#include "engine/math/mathf.h"

namespace engine {

RectTransform* LayoutGroup::rectTransform() const { return AsRectTransform(transform()); }

void LayoutGroup::SetDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    // The list follows child order, which becomes the order along the row or column. Children
    // without a RectTransform, inactive ones and those ignoring layout take no room.
    for (Transform* child : transform().children()) {
        auto* rt = AsRectTransform(child);
        if (!rt || !rt->gameObject().activeInHierarchy() || LayoutUtility::IgnoresLayout(*rt)) continue;
        rectChildren_.push_back(rt);
    }
}

// Uses the same filter as CalculateLayoutInputHorizontal, and the two must stay in step, or a
// child could join or leave the layout unnoticed. Children are kept by instance id in order, so a
// reordering counts as a change too.
LayoutGroup::Arrangement LayoutGroup::CurrentArrangement() const {
    Arrangement a;
    for (Transform* child : transform().children()) {
        auto* rt = AsRectTransform(child);
        if (rt && rt->gameObject().activeInHierarchy() && !LayoutUtility::IgnoresLayout(*rt))
            a.children.push_back(rt->instanceId());
    }
    if (RectTransform* rt = rectTransform()) a.size = rt->rect().size();
    return a;
}

void LayoutGroup::RecordArrangement() { arranged_ = CurrentArrangement(); }

void LayoutGroup::LateUpdate() {
    // The record changes only when a layout finishes, so a difference keeps marking the group
    // until then.
    if (!(CurrentArrangement() == arranged_)) SetDirty();
    LayoutRebuilder::RebuildPending();
}

// Relies on anchors numbered row by row, three to a row: value 5 is column 2 and row 1, giving 1
// horizontally and 0.5 vertically.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// In a width of 200 with 10 of padding on each side, content of 100 leaves a surplus of 80, so
// centred content starts at 10 + 40 = 50. Content that is too large makes the surplus negative
// and, unless aligned to the start, begins before the padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding +
                     static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    RectTransform* rt = rectTransform();
    float available = rt ? rt->rect().size()[axis] : 0;
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

// Keeps the child's own size. The position runs from the top left edge to the pivot, and y is
// negated because it grows upwards: pos 10, size 40 and pivot 0.5 give x = 30 or y = -30.
void LayoutGroup::SetChildAlongAxis(RectTransform& rect, int axis, float pos) {
    rect.SetAnchorMin(Vector2::up);
    rect.SetAnchorMax(Vector2::up);
    Vector2 p = rect.anchoredPosition();
    Vector2 size = rect.sizeDelta();
    p[axis] =
        axis == 0 ? pos + size[axis] * rect.pivot()[axis] : -pos - size[axis] * (1 - rect.pivot()[axis]);
    rect.SetAnchoredPosition(p);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& rect, int axis, float pos, float size) {
    rect.SetAnchorMin(Vector2::up);
    rect.SetAnchorMax(Vector2::up);
    Vector2 sizeDelta = rect.sizeDelta();
    // With both anchors on one point, sizeDelta is the child's actual size.
    sizeDelta[axis] = size;
    rect.SetSizeDelta(sizeDelta);
    Vector2 p = rect.anchoredPosition();
    p[axis] = axis == 0 ? pos + size * rect.pivot()[axis] : -pos - size * (1 - rect.pivot()[axis]);
    rect.SetAnchoredPosition(p);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    // A child whose size is not controlled counts with its present size as both minimum and
    // preferred, so it can't shrink. Force expand can still give it a larger cell.
    if (!controlSize) {
        min = child.sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when measuring across the arrangement, such as the height of a row. There the largest
    // child decides; along the arrangement the children add up.
    bool alongOtherAxis = isVertical != (axis == 1);
    for (RectTransform* child : rectChildren_) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // The loop adds spacing after every child, so the last one is taken off. Preferred widths 50
    // and 70 with spacing 10 and padding 20 total 150. Without children only the padding remains.
    if (!alongOtherAxis && !rectChildren_.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectTransform* self = rectTransform();
    if (!self) return;
    float size = self->rect().size()[axis];
    bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical != (axis == 1);
    float combinedPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());

    // Reverses a copy, since rectChildren_ is used again for the other axis.
    std::vector<RectTransform*> order = rectChildren_;
    if (reverseArrangement_) std::reverse(order.begin(), order.end());

    if (alongOtherAxis) {
        float inner = size - combinedPadding;
        for (RectTransform* child : order) {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            // With 80 inside the padding, a child of minimum 20 and preferred 50 gets 50, or 80 if
            // it is flexible. A minimum above 80 is kept and overflows.
            float required = Mathf::Clamp(inner, min, flexible > 0 ? size : preferred);
            float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
    float flexibleMultiplier = 0;
    // The totals must come from CalcAlongAxis for this axis and already include padding. Spare
    // room either shifts the whole content by the alignment, when nothing is flexible, or is
    // shared by flexible weight: 150 spare over a total of 2 adds 75 per unit.
    float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0) {
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - combinedPadding);
        else if (GetTotalFlexibleSize(axis) > 0)
            flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // Between the minimum and preferred totals all children grow by the same fraction: size 120
    // between 100 and 150 gives 0.4, so a child of 30 to 50 gets 38. Equal totals would divide by
    // zero and stay at 0; below the minimum total the children keep their minimums and overflow.
    float minMaxLerp = 0;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) /
                                    (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (RectTransform* child : order) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            // The child keeps its size and is aligned within its cell: 40 wide in a cell of 100,
            // centred, it moves by 30.
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxis(*child, axis, pos + offsetInCell);
        }
        pos += childSize + spacing_;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Fills rectChildren_, which CalcAlongAxis loops over.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, false);
    // Recorded after placing, so that LateUpdate compares against the state this layout was made
    // for.
    RecordArrangement();
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void VerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, true);
    RecordArrangement();
}

}  // namespace engine
