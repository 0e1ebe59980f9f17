// The carousel's motion: the resizable part's offset, sideways drags and slides, the vertical
// category change and the flash of the new category's name.

#include <algorithm>

#include "library/carousel/bottom_slider_controller.h"
#include "library/carousel/mode_picking_item.h"
#include "engine/core/application.h"
#include "engine/core/time.h"

namespace {
using Edge = engine::RectTransform::Edge;
using Axis = engine::RectTransform::Axis;

constexpr float kDragSlideSeconds = 0.7f;
constexpr float kBlockSlideSeconds = 0.5f;
constexpr float kNameHoldSeconds = 3;
// At 2 per second a full fade takes half a second, so a name starting from transparent is on
// screen for about 0.5 + 3 + 0.5 = 4 seconds.
constexpr float kNameFadePerSecond = 2;

float Clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

void SetAlpha(engine::Text& text, float alpha) {
    engine::Color c = text.color;
    c.a = Clamp01(alpha);
    text.color = c;
}
}  // namespace

// Worked out from the present width rather than stored, so a slide or drag goes on from wherever
// the last one left the part. A parent 1000 wide and a part 700 wide give 300.
float bottomSLiderController::CurrentOffset() const {
    return resizablePart ? resizablePartParentWidth - resizablePart->rect().width : 0;
}

void bottomSLiderController::ResizeRP(float offset) {
    if (!loaded || !resizablePart) return;
    // With a handle 60 wide the collapsed offset is 40. If slideVal is 300, a request for 500
    // becomes 300 and one for 20 becomes 40.
    offset = std::max(CollapsedOffset(), std::min(offset, slideVal));  // the lower bound wins
    // The width loses what the left inset gains, so the right edge stays put: an original width of
    // 1000 with offset 300 leaves 700.
    const float width = originalWidth - offset;
    resizablePart->SetInsetAndSizeFromParentEdge(Edge::Left, offset, width);
    // The labels show beside the part, never through it; collapsed, none show.
    if (labelsView) labelsView->SetSizeWithCurrentAnchors(Axis::Horizontal, offset > CollapsedOffset() + 0.5f ? offset : 0);
    for (auto& page : Containers)
        if (page && page->SV) page->SV->SetSizeWithCurrentAnchors(Axis::Horizontal, width);
}

engine::Routine bottomSLiderController::ShowPanel(float seconds) {
    // A duration of zero or less skips the animation and applies offsetVal, clamped as usual,
    // whereas a timed slide ends at slideVal.
    if (seconds <= 0) {
        if (upDownPanel) upDownPanel->gameObject().SetActive(false);
        ResizeRP(offsetVal);
        co_return;
    }
    co_await engine::NextFrame{};
    if (upDownPanel) upDownPanel->gameObject().SetActive(false);
    const float from = CurrentOffset();
    for (float e = 0; e < seconds; e += static_cast<float>(engine::Time::deltaTime())) {
        // Moves linearly from the starting offset: from 40 to 300, half of the time gives 40 + 0.5
        // * 260 = 170.
        ResizeRP(from + Clamp01(e / seconds) * (slideVal - from));
        co_await engine::NextFrame{};
    }
    ResizeRP(slideVal);  // the last step lands short of the end
}

// The handle appears only after the part has fully collapsed, while ShowPanel hides it before
// moving.
engine::Routine bottomSLiderController::HidePanel(float seconds) {
    co_await engine::NextFrame{};
    const float from = CurrentOffset();
    for (float e = 0; e < seconds; e += static_cast<float>(engine::Time::deltaTime())) {
        ResizeRP(from + Clamp01(e / seconds) * (CollapsedOffset() - from));
        co_await engine::NextFrame{};
    }
    ResizeRP(CollapsedOffset());
    if (upDownPanel) upDownPanel->gameObject().SetActive(true);
}

void bottomSLiderController::BlockSliderChange(bool block) {
    // HidePanel resizes directly and does not look at changeBlocked, so the slide still completes
    // under the block. Unblocking does not open the panel again.
    if (block) StartRoutine(HidePanel(kBlockSlideSeconds));
    changeBlocked = block;
}

void bottomSLiderController::ForceHideSide() { StartRoutine(HidePanel(kBlockSlideSeconds)); }

// One touch may begin both gestures: a sideways drag if it lands on the resizable part, a category
// change if it lands on the pages. The opening slide is stopped because it sets the offset every
// frame and would pull against the finger.
void bottomSLiderController::SwipeStart(engine::Vector2 position) {
    if (!gameObject().activeInHierarchy()) return;
    if (resizablePart && resizablePart->ContainsScreenPoint(position)) {
        StopRoutine(openingSlide_);
        swipeStarted = true;
    }
    if (sliderHolder && resizablePart && resizablePart->gameObject().activeInHierarchy())
        if (auto* pages = engine::AsRectTransform(sliderHolder->transform()); pages && pages->ContainsScreenPoint(position)) {
            swipeChangeStarted = true;
            swipeChangeMade = false;
        }
    currentYswipeOffset = 0;
}

void bottomSLiderController::Swipe(engine::Vector2 delta) {
    const float dpi = engine::Screen::dpi();
    if (swipeStarted) {
        // The latest movement decides which way SwipeEnd slides the part, however far it was
        // dragged before. A movement with no sideways share counts as collapsing.
        expanding = delta.x > 0;
        if (expanding && upDownPanel && upDownPanel->gameObject().activeSelf()) upDownPanel->gameObject().SetActive(false);
        if (!changeBlocked) ResizeRP(CurrentOffset() + delta.x * dpi);
    }
    if (!swipeChangeStarted || changeBlocked || swipeChangeMade || !modePicker) return;
    // Inches times dpi gives pixels, summed over the gesture. At 400 dpi, moves of 0.1 inch add 40
    // each, so the third reaches 120 and passes a threshold of 100.
    currentYswipeOffset += delta.y * dpi;
    const int before = modePicker->CurrentPage();
    int moved = before;
    if (currentYswipeOffset > SwipeChangeTreshold)
        moved = modePicker->PreviousScreen();
    else if (currentYswipeOffset < -SwipeChangeTreshold)
        moved = modePicker->NextScreen();
    else
        return;
    // One swipe changes the category at most once; at an end of a list that does not loop it stays.
    swipeChangeMade = true;
    swipeChangeStarted = false;
    if (moved != before && moved >= 0 && moved < static_cast<int>(items.size())) StartFlash(items[moved]);
}

void bottomSLiderController::SwipeEnd() {
    if (changeBlocked) return;
    if (swipeStarted) {
        StartRoutine(expanding ? ShowPanel(kDragSlideSeconds) : HidePanel(kDragSlideSeconds));
        swipeStarted = false;
    }
    swipeChangeStarted = false;
}

void bottomSLiderController::StartFlash(const std::string& name) {
    if (!catText) return;
    catText->SetText(name);
    // The old flash must end first, or two routines would write the same alpha.
    StopRoutine(flash_);
    flash_ = StartRoutine(ShowCategoryTextC());
}

engine::Routine bottomSLiderController::ShowCategoryTextC() {
    // The text may be destroyed while the routine waits, so the reference is tested again after
    // each wait.
    engine::Ref<engine::Text> text = catText;
    if (!text) co_return;
    text->gameObject().SetActive(true);
    // Starting from the present alpha lets a flash that interrupts another continue from its
    // brightness instead of blinking.
    float alpha = text->color.a;
    while (alpha < 1) {
        alpha += kNameFadePerSecond * static_cast<float>(engine::Time::deltaTime());
        SetAlpha(*text, alpha);
        co_await engine::NextFrame{};
        if (!text) co_return;
    }
    co_await engine::WaitForSeconds{kNameHoldSeconds};
    if (!text) co_return;
    while (alpha > 0) {
        alpha -= kNameFadePerSecond * static_cast<float>(engine::Time::deltaTime());
        SetAlpha(*text, alpha);
        co_await engine::NextFrame{};
        if (!text) co_return;
    }
    if (text) text->gameObject().SetActive(false);
}
