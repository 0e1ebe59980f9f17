#pragma once
// LayoutElement: sizes set by hand for the layout groups and fitters above; LayoutUtility: the
// sizes an object reports, combined over its layout elements.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/layout_interfaces.h"

namespace engine {

class RectTransform;

class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    float minWidth() const override { return minWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredWidth() const override { return preferredWidth_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return layoutPriority_; }

    void SetIgnoreLayout(bool v) { Set(ignoreLayout_, v); }
    void SetMinWidth(float v) { Set(minWidth_, v); }
    void SetMinHeight(float v) { Set(minHeight_, v); }
    void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
    void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
    void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
    void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }
    void SetLayoutPriority(int v) { Set(layoutPriority_, v); }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

    std::unique_ptr<Component> Clone() const override { return CloneAs<LayoutElement>(); }
    std::string typeName() const override { return "LayoutElement"; }

private:
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
    void SetDirty();

    bool ignoreLayout_ = false;
    float minWidth_ = -1, minHeight_ = -1;
    float preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
    int layoutPriority_ = 1;
};

class LayoutUtility {
public:
    // axis 0: width, 1: height. The preferred size is at least the minimum size.
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
    static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }

    // The winning value of one property over the object's active layout elements, or fallback.
    static float GetLayoutProperty(const RectTransform& rect, float (ILayoutElement::*property)() const,
                                   float fallback);
    // Whether an active ILayoutIgnorer on the object asks to be left out.
    static bool IgnoresLayout(const RectTransform& rect);
};

}  // namespace engine
