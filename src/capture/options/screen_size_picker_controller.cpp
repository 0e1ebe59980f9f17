#include "capture/options/screen_size_picker_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "ui/input/global_events.h"
#include "ui/input/opening_tap.h"

using namespace engine;

// The ratio is height divided by width, so s16x9 is a tall frame and s3x4 a wide one.
float FrameRatio(ScreenSizeAspects aspect, int screenWidth, int screenHeight) {
    switch (aspect) {
        case ScreenSizeAspects::Original:
            return screenWidth > 0 ? static_cast<float>(screenHeight) / static_cast<float>(screenWidth) : 1.0f;
        case ScreenSizeAspects::Square: return 1.0f;
        case ScreenSizeAspects::s16x9: return 1.7777778f;
        case ScreenSizeAspects::s3x4: return 0.75f;
        case ScreenSizeAspects::s4x3: return 1.3333334f;
    }
    return 1.0f;
}

CaptureFrameSize FrameSizeFor(ScreenSizeAspects aspect, int screenWidth, int screenHeight) {
    CaptureFrameSize size;
    const float frame = FrameRatio(aspect, screenWidth, screenHeight) * static_cast<float>(screenWidth);
    // The frame cannot be taller than the screen. At 1000 by 1500, s3x4 gives a frame of 750 and
    // bars of 375, while s16x9 would need 1777 and is held to 1500 with no bars.
    size.frame = std::clamp(static_cast<int>(frame), 0, std::max(0, screenHeight));
    size.bar = (screenHeight - size.frame) / 2;
    return size;
}

void SizePicikngItem::ButtonClickHandler() {
    if (onClickAction) onClickAction(aspect);
}

void ScreenSizePickerController::OnEnable() {
    // With the last argument true the aspect passed is ignored and the stored one is drawn again.
    ShowVisualizer(currentAspect, false, true);
    // A start step cut short by the panel being hidden runs again when it shows.
    if (started_ && !startDone_) startRoutine_ = StartRoutine(StartLater());
}

void ScreenSizePickerController::OnDisable() {
    HideVisualizers();
    HideSizes();
}

void ScreenSizePickerController::Start() {
    if (scrollSnap) scrollSnap->OnSelectionPageChanged.Add(this, &ScreenSizePickerController::ScrollPanelChanged);
    for (const auto& item : items) {
        if (!item) continue;
        // The item keeps this action, so it holds a reference it can test in case the controller
        // has gone.
        Ref<ScreenSizePickerController> self = this;
        item->onClickAction = [self](ScreenSizeAspects aspect) {
            if (self) self->SizePicked(aspect);
        };
        if (scrollSnap) scrollSnap->AddChild(item->gameObject());
    }
    // Lets OnEnable tell a later showing from the first one, which comes before Start has
    // connected the items.
    started_ = true;
    startRoutine_ = StartRoutine(StartLater());
}

Routine ScreenSizePickerController::StartLater() {
    co_await NextFrame{};
    // Set before HideSizes, which stops startRoutine_, the very routine running here. OnEnable
    // uses it to decide whether the step must run again.
    startDone_ = true;
    if (scrollSnap) scrollSnap->GoToScreen(kStartItem);  // held to the last item when there are fewer
    HideSizes();
}

void ScreenSizePickerController::ShowVisualizer(ScreenSizeAspects aspect, bool /*force*/, bool current) {
    // A picked aspect is stored first because the size below is worked out from currentAspect, not
    // from the argument.
    if (!current) currentAspect = aspect;
    const CaptureFrameSize size = FrameSizeFor(currentAspect, Screen::width(), Screen::height());
    auto setHeight = [](RectTransform* rect, int height) {
        if (!rect) return;
        rect->gameObject().SetActive(true);
        rect->SetSizeDelta({rect->sizeDelta().x, static_cast<float>(height)});
    };
    setHeight(recordingRect.get(), size.frame);
    setHeight(visualizerTopPart.get(), size.bar);
    setHeight(visualizerBottomPart.get(), size.bar);
}

void ScreenSizePickerController::HideVisualizers() {
    for (RectTransform* rect : {recordingRect.get(), visualizerTopPart.get(), visualizerBottomPart.get()})
        if (rect) rect->gameObject().SetActive(false);
}

void ScreenSizePickerController::ToggleSized() {
    if (sizePickingPanel && sizePickingPanel->activeSelf())
        HideSizes();
    else
        ShowSizes();
}

void ScreenSizePickerController::ShowSizes() {
    if (sizePickingPanel) sizePickingPanel->SetActive(true);
    openedAt_ = Time::time();
    // Opening again restarts the delay, so two waiting routines cannot overlap.
    StopRoutine(listenRoutine_);
    listenRoutine_ = StartRoutine(ListenForTapsLater());
}

Routine ScreenSizePickerController::ListenForTapsLater() {
    // The wait keeps the tap that opened the panel from reaching OnTap and closing it; OnTap also
    // checks the opening time.
    co_await WaitForSeconds(kTapListenDelay);
    // The flag is tested so that the handler is added once, and StopListening removes it once.
    if (auto* gestures = GlobalEvents::Instance(); gestures && !listening_) {
        gestures->Tap.Add(this, &ScreenSizePickerController::OnTap);
        listening_ = true;
    }
}

void ScreenSizePickerController::HideSizes() {
    // A listening routine left waiting would subscribe to taps after the panel had closed.
    StopRoutine(listenRoutine_);
    StopRoutine(startRoutine_);
    if (sizePickingPanel) sizePickingPanel->SetActive(false);
    StopListening();
}

void ScreenSizePickerController::StopListening() {
    if (!listening_) return;
    listening_ = false;
    if (auto* gestures = GlobalEvents::Instance()) gestures->Tap.Remove(this, &ScreenSizePickerController::OnTap);
}

void ScreenSizePickerController::OnTap(Vector2 position) {
    if (IsOpeningTap(openedAt_)) return;
    // Without a rectangle to test against, a tap anywhere closes the panel.
    RectTransform* area = sizePickingPanel ? AsRectTransform(sizePickingPanel->transform()) : nullptr;
    if (area && area->ContainsScreenPoint(position)) return;
    HideSizes();
}

void ScreenSizePickerController::SizePicked(ScreenSizeAspects aspect) {
    // If no item has this aspect the scroller goes to page 0, yet the aspect is still shown and
    // stored. If several have it, the last one wins.
    int index = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->aspect == aspect) index = static_cast<int>(i);
    if (scrollSnap) scrollSnap->GoToScreen(index);
    ShowVisualizer(aspect, false, false);
}

void ScreenSizePickerController::ScrollPanelChanged(int index) {
    // The page number comes from the scroller, so it is checked against the items, and an empty
    // entry leaves the current aspect alone.
    if (index < 0 || index >= static_cast<int>(items.size()) || !items[static_cast<size_t>(index)]) return;
    ShowVisualizer(items[static_cast<size_t>(index)]->aspect, false, false);
}

void ScreenSizePickerController::InitPanel() {
    if (!scrollSnap) return;
    // The current page's aspect is taken over before the scroller is sent to the last item.
    ScrollPanelChanged(scrollSnap->CurrentPage());
    scrollSnap->GoToScreen(static_cast<int>(items.size()) - 1);
}

void TopButtonControlls::ScreenSizeClickHandler() {
    if (screenSizePicerrC) screenSizePicerrC->ToggleSized();
}
