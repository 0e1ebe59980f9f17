#pragma once
// Sizes its own rectangle to the minimum or preferred size of its layout (text, a layout group).

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/layout_interfaces.h"
#include "engine/math/vector.h"

namespace engine {

class RectTransform;

class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit() const { return horizontalFit_; }
    FitMode verticalFit() const { return verticalFit_; }
    void SetHorizontalFit(FitMode mode);
    void SetVerticalFit(FitMode mode);

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override;

    void SetDirty();
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    // Notices a changed parent size (stretching anchors), then runs the pending layout.
    void LateUpdate() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<ContentSizeFitter>(); }
    std::string typeName() const override { return "ContentSizeFitter"; }

private:
    void Fit(int axis);
    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
    Vector2 fittedParentSize_{-1, -1};
};

}  // namespace engine
