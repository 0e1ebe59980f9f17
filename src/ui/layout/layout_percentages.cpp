/*
 * Each component reads a rectangle's current size and writes values derived from it to a layout
 * object or to its own anchors. References are looked up on first use and kept, and a missing one
 * makes the method return early. Since sizes are read only when a method runs, call it again after
 * the rectangle changes.
 */
#include "ui/layout/layout_percentages.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/gui/layout_element.h"

namespace {
// To the nearest integer, halves to the even neighbour.
int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

// Width and height both come from the rectangle's height; its width plays no part.
void PreferedWidthSync::Start() {
    auto* rect = engine::AsRectTransform(transform());
    auto* element = gameObject().GetComponent<engine::LayoutElement>();
    if (!rect || !element) return;
    const float h = rect->rect().height;
    element->SetPreferredWidth(h);
    element->SetPreferredHeight(h);
}

void VerticalContentScaler::SetParametersByPercentage() {
    if (!rectTransform) rectTransform = engine::AsRectTransform(transform());
    if (!verticalLayoutGroup) verticalLayoutGroup = gameObject().GetComponent<engine::VerticalLayoutGroup>();
    if (!rectTransform) return;
    // Clears the offsets before the size is read below, so the fractions apply to the area spanned
    // by the anchors and not to a leftover size.
    rectTransform->SetOffsetMin({0, 0});
    rectTransform->SetOffsetMax({0, 0});
    if (!verticalLayoutGroup) return;
    const engine::Rect r = rectTransform->rect();
    engine::RectOffset padding;
    // Padding is stored in whole units: a height of 1000 with a fraction of 0.05 gives 50, while a
    // product of 2.5 rounds to 2.
    padding.top = RoundEven(r.height * topPercentagePadding);
    padding.bottom = RoundEven(r.height * bottomPercentagePadding);
    padding.left = RoundEven(r.width * leftPercentagePadding);
    padding.right = RoundEven(r.width * rightPercentagePadding);
    verticalLayoutGroup->SetPadding(padding);
    verticalLayoutGroup->SetSpacing(static_cast<float>(RoundEven(r.height * spacingPercentage)));
}

void RectAspectController::SetRectByAspect() {
    if (!rectTransform) rectTransform = engine::AsRectTransform(transform());
    if (!parentRectTransform && rectTransform) parentRectTransform = engine::AsRectTransform(rectTransform->parent());
    if (!rectTransform || !parentRectTransform) return;
    const engine::Rect parent = parentRectTransform->rect();
    const float W = parent.width, H = parent.height;
    // Keeps zero, negative and NaN values away from the divisions below; the anchors then stay
    // unchanged.
    if (!(W > 0) || !(H > 0) || !(aspect > 0)) return;
    const float sx = percentageScale.x, sy = percentageScale.y;
    const float cx = percentageCenterPos.x, cy = percentageCenterPos.y;
    // Compares the wanted shape with the box's own. A narrower shape takes the full box height and
    // a computed width: in a 200 by 100 parent with full scale and aspect 1, half is 0.25, so the
    // anchors run from 0.25 to 0.75 across, 100 units wide and 100 high.
    if (aspect <= (W * sx) / (H * sy)) {
        const float half = sy * H * aspect / W / 2;
        rectTransform->SetAnchorMin({cx - half, cy - sy / 2});
        rectTransform->SetAnchorMax({cx + half, cy + sy / 2});
    } else {
        // A wider shape takes the full box width instead; the height follows from the aspect and
        // is centred on cy.
        const float half = sx * W / aspect / H / 2;
        rectTransform->SetAnchorMin({cx - sx / 2, cy - half});
        rectTransform->SetAnchorMax({cx + sx / 2, cy + half});
    }
    // With zero offsets the rectangle matches the anchors exactly; any remainder would spoil the
    // aspect.
    rectTransform->SetOffsetMin({0, 0});
    rectTransform->SetOffsetMax({0, 0});
}

void SpacingCalculator::Start() {
    if (!rectTransform) rectTransform = engine::AsRectTransform(transform());
    if (!horizontalLayoutGroup) horizontalLayoutGroup = gameObject().GetComponent<engine::HorizontalOrVerticalLayoutGroup>();
    if (!rectTransform || !horizontalLayoutGroup) return;
    // Unlike the vertical scaler's spacing, this one is not rounded.
    horizontalLayoutGroup->SetSpacing(rectTransform->rect().width * spacingPercentage);
}
