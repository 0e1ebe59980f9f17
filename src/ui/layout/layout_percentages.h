#pragma once
// Layout components that size a rectangle's paddings, spacings and cells from fractions of a
// rectangle when they start or are enabled; later size changes are not followed.

#include <string>

#include "engine/core/component.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/rect_transform.h"
#include "engine/math/vector.h"

// Makes its layout element a square as high as its rectangle.
class PreferedWidthSync : public engine::Component {
public:
    void Start() override;
    std::string typeName() const override { return "PreferedWidthSync"; }
};

// Fills its anchors and sets its vertical layout group's paddings and spacing from fractions of its size.
class VerticalContentScaler : public engine::Component {
public:
    float topPercentagePadding = 0, bottomPercentagePadding = 0, leftPercentagePadding = 0,
          rightPercentagePadding = 0, spacingPercentage = 0;

    void OnEnable() override { SetParametersByPercentage(); }
    void Start() override { SetParametersByPercentage(); }
    void SetParametersByPercentage();
    std::string typeName() const override { return "VerticalContentScaler"; }

private:
    engine::Ref<engine::VerticalLayoutGroup> verticalLayoutGroup;
    engine::Ref<engine::RectTransform> rectTransform;
};

// Fits a rectangle of `aspect` (width / height) into a box given in fractions of the parent.
class RectAspectController : public engine::Component {
public:
    float aspect = 1;
    engine::Vector2 percentageCenterPos{0.5f, 0.5f};
    engine::Vector2 percentageScale{1, 1};

    void Start() override { SetRectByAspect(); }
    void SetRectByAspect();
    std::string typeName() const override { return "RectAspectController"; }

private:
    engine::Ref<engine::RectTransform> rectTransform, parentRectTransform;
};

// Sets its layout group's spacing to a fraction of its rectangle's width.
class SpacingCalculator : public engine::Component {
public:
    float spacingPercentage = 0;
    engine::Ref<engine::HorizontalOrVerticalLayoutGroup> horizontalLayoutGroup;

    void Start() override;
    std::string typeName() const override { return "SpacingCalculator"; }

private:
    engine::Ref<engine::RectTransform> rectTransform;
};
