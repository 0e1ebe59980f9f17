/*
 * Keeps a rectangle as large as its own content asks for. Changing a fit mode marks the rectangle
 * for rebuild; the layout pass then calls back per axis, horizontal first by method name, and Fit
 * writes the size. LateUpdate watches the parent's size and runs pending rebuilds.
 */
#include "engine/gui/content_size_fitter.h"

#include "engine/core/game_object.h"
#include "engine/gui/layout_element.h"
#include "engine/gui/layout_rebuilder.h"
#include "engine/gui/rect_transform.h"

namespace engine {

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
    if (mode == horizontalFit_) return;
    horizontalFit_ = mode;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
    if (mode == verticalFit_) return;
    verticalFit_ = mode;
    SetDirty();
}

void ContentSizeFitter::SetDirty() {
    if (auto* rt = AsRectTransform(transform())) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// Axis 0 is horizontal, 1 vertical. An Unconstrained axis is left untouched, so its size can still
// be set elsewhere.
void ContentSizeFitter::Fit(int axis) {
    FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
    auto* rt = AsRectTransform(transform());
    if (!rt || mode == FitMode::Unconstrained) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                          : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

// Remembers the parent size this fit was made for, which LateUpdate compares against.
void ContentSizeFitter::SetLayoutVertical() {
    Fit(1);
    if (auto* rt = AsRectTransform(transform())) fittedParentSize_ = rt->parentRect().size();
}

void ContentSizeFitter::LateUpdate() {
    auto* rt = AsRectTransform(transform());
    // The initial (-1, -1) matches no ordinary size, so the first check requests a layout.
    if (rt && !(rt->parentRect().size() == fittedParentSize_)) SetDirty();
    LayoutRebuilder::RebuildPending();
}

}  // namespace engine
