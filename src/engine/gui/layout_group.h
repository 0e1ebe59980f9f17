#pragma once
// Layout groups arrange the active children of their object (those not ignoring layout) and
// report the sizes that arrangement needs. Horizontal and vertical groups place the children in a
// row or column: padding, spacing, alignment of the whole inside the rectangle, optionally
// sizing the children from their layout sizes (childControl*) and sharing spare room among them
// (childForceExpand*: every child counts as flexible).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/gui/layout_interfaces.h"
#include "engine/gui/text_anchor.h"
#include "engine/math/vector.h"

namespace engine {

class RectTransform;

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    const RectOffset& padding() const { return padding_; }
    void SetPadding(RectOffset padding) { SetProperty(padding_, padding); }
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor alignment) { SetProperty(childAlignment_, alignment); }

    // Collects the children to arrange; derived groups then compute their sizes.
    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }
    int layoutPriority() const override { return 0; }

    // Marks this group's layout for the next layout pass.
    void SetDirty();

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    // Notices changed children or a resized rectangle, then runs the pending layout.
    void LateUpdate() override;

protected:
    template <class T>
    void SetProperty(T& field, T value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
    RectTransform* rectTransform() const;
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    // Where content of this size (without padding) starts on the axis, from the alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Anchors the child to the top left and places it pos from there (sizing it when size is given).
    void SetChildAlongAxis(RectTransform& rect, int axis, float pos);
    void SetChildAlongAxis(RectTransform& rect, int axis, float pos, float size);
    // Remembers the children and size just laid out.
    void RecordArrangement();

    std::vector<RectTransform*> rectChildren_;  // valid during a layout pass

private:
    struct Arrangement {
        std::vector<int64_t> children;
        Vector2 size;
        bool operator==(const Arrangement&) const = default;
    };
    Arrangement CurrentArrangement() const;

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    Vector2 totalMin_, totalPreferred_, totalFlexible_;
    Arrangement arranged_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void SetSpacing(float v) { SetProperty(spacing_, v); }
    bool childForceExpandWidth() const { return childForceExpandWidth_; }
    bool childForceExpandHeight() const { return childForceExpandHeight_; }
    bool childControlWidth() const { return childControlWidth_; }
    bool childControlHeight() const { return childControlHeight_; }
    bool reverseArrangement() const { return reverseArrangement_; }
    void SetChildForceExpandWidth(bool v) { SetProperty(childForceExpandWidth_, v); }
    void SetChildForceExpandHeight(bool v) { SetProperty(childForceExpandHeight_, v); }
    void SetChildControlWidth(bool v) { SetProperty(childControlWidth_, v); }
    void SetChildControlHeight(bool v) { SetProperty(childControlHeight_, v); }
    void SetReverseArrangement(bool v) { SetProperty(reverseArrangement_, v); }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;

    float spacing_ = 0;
    bool childForceExpandWidth_ = true;
    bool childForceExpandHeight_ = true;
    bool childControlWidth_ = true;
    bool childControlHeight_ = true;
    bool reverseArrangement_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<HorizontalLayoutGroup>(); }
    std::string typeName() const override { return "HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<VerticalLayoutGroup>(); }
    std::string typeName() const override { return "VerticalLayoutGroup"; }
};

}  // namespace engine
