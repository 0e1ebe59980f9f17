/*
 * Slides the sticker panel by one number, the opened fraction from 0 (closed) to 1 (fully open).
 * Showing, hiding, the handle button and the release of a drag go through MovePanelToPercentage,
 * while a drag in progress and an immediate hide set the fraction directly. Both routes end in
 * SetPanelOpeningPercentage, which derives the layout, the visible parts, the scroll lock and the
 * editor's playback pause. IsPanelShown is kept apart from the fraction and decides whether a
 * finished closing slide switches the panel object off.
 */
#include "capture/editor/stickers_panel_controller.h"

#include <algorithm>
#include <cmath>

#include "capture/editor/picker/buttons_toggle_group.h"
#include "capture/editor/picker/panel_drag_helper.h"
#include "capture/editor/picker/search_field.h"
#include "capture/editor/postprocess_controller.h"
#include "engine/core/clone_map.h"
#include "engine/core/time.h"
#include "engine/gui/event_data.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/selectable.h"

namespace {
// Above this fraction the panel counts as fully open, so the switch happens shortly before a slide
// reaches 1; exactly 0.96 is still below it.
constexpr float kFullOpening = 0.96f;

template <class T>
void Show(const engine::Ref<T>& ref, bool shown) {
    if (T* c = ref.get()) c->gameObject().SetActive(shown);
}
void Show(const engine::Ref<engine::GameObject>& ref, bool shown) {
    if (auto* go = ref.get()) go->SetActive(shown);
}
}  // namespace

// Copies the settings and references only; the running slide, the current fraction and the drag
// start are not taken over from the source.
StickersPanelController::StickersPanelController(const StickersPanelController& other)
    : Singleton(other), middlePosition(other.middlePosition), movingSpeed(other.movingSpeed),
      SwipeTreshold(other.SwipeTreshold), panel(other.panel), rectTransform(other.rectTransform),
      shapeButton(other.shapeButton), emptySpaceButton(other.emptySpaceButton), recentPanel(other.recentPanel),
      gifsStickersArtworks(other.gifsStickersArtworks), stickersScrollView(other.stickersScrollView),
      stickersScrollRect(other.stickersScrollRect), gifsScrollRect(other.gifsScrollRect),
      searchField(other.searchField), stickersPanelDragHelper(other.stickersPanelDragHelper),
      pControll(other.pControll) {}

void StickersPanelController::Remap(const engine::CloneMap& map) {
    map.Remap(panel);
    map.Remap(rectTransform);
    map.Remap(shapeButton);
    map.Remap(emptySpaceButton);
    map.Remap(recentPanel);
    map.Remap(gifsStickersArtworks);
    map.Remap(stickersScrollView);
    map.Remap(stickersScrollRect);
    map.Remap(gifsScrollRect);
    map.Remap(searchField);
    map.Remap(stickersPanelDragHelper);
    map.Remap(pControll);
}

StickersPanelController* StickersPanelController::Find() {
    return engine::GameObject::FindObjectOfType<StickersPanelController>(true);
}

void StickersPanelController::Awake() {
    Singleton::Awake();
    PanelShown.Create();
    PanelHidden.Create();
}

void StickersPanelController::Start() {
    if (auto* b = shapeButton.get()) b->onClick.Add(this, &StickersPanelController::OnShapeButton);
    if (auto* b = emptySpaceButton.get()) b->onClick.Add(this, &StickersPanelController::HideStickersPanel);
    if (auto* drag = stickersPanelDragHelper.get()) {
        drag->OnDragBegin.Add(this, &StickersPanelController::OnDragBegin);
        drag->OnDragStill.Add(this, &StickersPanelController::OnDrag);
        drag->OnDragEnd.Add(this, &StickersPanelController::OnDragEnd);
    }
    // A panel shown before Start ran keeps its position instead of snapping shut.
    if (!IsPanelShown.get()) SetPanelOpeningPercentage(0);
}

float StickersPanelController::PanelHeight() const {
    auto* rt = rectTransform.get();
    return rt ? rt->rect().height : 0;
}

void StickersPanelController::ShowStickersPanel() {
    Show(panel, true);
    MovePanelToPercentage(middlePosition);
    Show(emptySpaceButton, true);
    // Raised before the flag changes, so listeners still read IsPanelShown as false here.
    PanelShown.RaiseIfExists();
    IsPanelShown.get() = true;
}

void StickersPanelController::HideStickersPanel() {
    Show(emptySpaceButton, false);
    MovePanelToPercentage(0);
    ShowUIButtonsBack();
    PanelHidden.RaiseIfExists();
    IsPanelShown.get() = false;
}

void StickersPanelController::HideImmediately() {
    ShowUIButtonsBack();
    // A slide left running would overwrite the closed position on the next frame.
    if (slide_.running()) StopRoutine(slide_);
    SetPanelOpeningPercentage(0);
    Show(emptySpaceButton, false);
    Show(panel, false);
    PanelHidden.RaiseIfExists();
    IsPanelShown.get() = false;
}

void StickersPanelController::ShowRecentStickersPanel() { MovePanelToPercentage(middlePosition); }

void StickersPanelController::ShowUIButtonsBack() {
    if (auto* editor = pControll.get())
        editor->ShowHiddingPanel();
    else if (auto* found = engine::GameObject::FindObjectOfType<PostprocessController>())
        found->ShowHiddingPanel();
}

// Only one slide runs at a time: a new target replaces the old one and starts from wherever the
// panel is. On an inactive object the fraction is set at once, without the closing steps at the
// end of MovePanel.
void StickersPanelController::MovePanelToPercentage(float fraction) {
    if (slide_.running()) StopRoutine(slide_);
    if (!gameObject().activeInHierarchy()) {
        SetPanelOpeningPercentage(fraction);
        return;
    }
    slide_ = StartRoutine(MovePanel(fraction));
}

engine::Routine StickersPanelController::MovePanel(float target) {
    const float start = currentPercentage;
    // movingSpeed is the time in seconds for the whole travel, so a larger value is slower: with
    // 0.4, going from 0 to 0.5 takes 0.2 s.
    const double duration = std::abs(movingSpeed * (start - target));
    double elapsed = 0;
    // The last pass has t capped at 1, so the slide ends on its target even after a long frame. A
    // zero duration still gets one pass, which applies the target.
    while (elapsed <= duration) {
        elapsed += engine::Time::deltaTime();
        const float t = duration > 0 ? static_cast<float>(std::min(1.0, elapsed / duration)) : 1.0f;
        SetPanelOpeningPercentage(start + (target - start) * t);
        co_await engine::NextFrame{};
    }
    if (target == 0) {
        Show(emptySpaceButton, false);
        ShowUIButtonsBack();
        // HideStickersPanel clears the flag right after starting the slide, so it is already false
        // here; a panel shown again in the meantime stays active.
        if (!IsPanelShown.get()) Show(panel, false);
    }
}

void StickersPanelController::SetPanelOpeningPercentage(float p) {
    currentPercentage = p;
    const float h = PanelHeight();
    if (auto* rt = rectTransform.get()) {
        // Equal bottom and top offsets move the panel without changing its height.
        rt->SetOffsetMin({0, p * h});
        rt->SetOffsetMax({0, p * h});
    }
    if (auto* b = shapeButton.get()) {
        // The handle flips as the panel opens: the scale is 1 up to middlePosition, then falls
        // evenly to -1 at full opening. With a middlePosition of 0.5, a fraction of 0.75 gives 0.
        handleScaleY_ = p < middlePosition
                            ? 1.0f
                            : 1.0f - 2.0f * std::min(1.0f, (p - middlePosition) / (1.0f - middlePosition));
        auto scale = b->transform().localScale();
        scale.y = handleScaleY_;
        b->transform().SetLocalScale(scale);
    }
    Show(recentPanel, p <= kFullOpening);
    Show(gifsStickersArtworks, p > kFullOpening);
    // The recent row and the top edge of the sticker view rise together from 0.6 on, starting at 0
    // so there is no jump. For a height of 1000 the rise is 160 at full opening.
    const float rise = p < 0.6f ? 0.0f : 0.4f * h * (p - 0.6f);
    if (auto* view = stickersScrollView.get()) view->SetOffsetMax({view->offsetMax().x, rise});
    if (auto* recent = recentPanel.get()) {
        recent->SetOffsetMin({recent->offsetMin().x, rise});
        recent->SetOffsetMax({recent->offsetMax().x, rise});
    }
    isFullOpened = p > kFullOpening;
    isHalfOpened = p >= middlePosition;
    if (auto* grid = stickersScrollRect.get()) grid->vertical = isFullOpened;
    // GIF mode lasts only while fully open: dropping to 0.96 or below stores sticker mode, so the
    // next full opening starts with stickers.
    SetPanelMode(isFullOpened && isGifMode);
    if (auto* editor = pControll.get()) editor->PausePlayback(p > kFullOpening);
}

void StickersPanelController::SetPanelMode(bool gifMode) {
    if (gifMode) {
        if (auto* modes = gifsStickersArtworks.get()) modes->ActivateButtonByIndex(1);
        Show(gifsScrollRect, true);
        Show(stickersScrollRect, false);
    } else {
        Show(gifsScrollRect, false);
        Show(stickersScrollRect, true);
        if (auto* modes = gifsStickersArtworks.get()) modes->ActivateButtonByIndex(0);
    }
    // This method runs on every step of a slide or drag, so the search is refreshed only on a real
    // change, and after the new mode is stored.
    const bool changed = gifMode != isGifMode;
    isGifMode = gifMode;
    if (changed)
        if (auto* field = searchField.get()) field->RefreshSearch();
}

void StickersPanelController::OnDragBegin(engine::PointerEventData&) { StartPercentage = currentPercentage; }

void StickersPanelController::OnDrag(engine::PointerEventData& eventData) {
    const float h = PanelHeight();
    // Without a height the division below has no meaning, so the drag is ignored.
    if (h <= 0) return;
    if (slide_.running()) StopRoutine(slide_);
    // The doubled height makes the panel follow at half the pointer's travel: a delta of 100 on a
    // height of 1000 adds 0.05. The lower bound keeps a drag from pulling the panel under
    // middlePosition.
    const float p = std::clamp(currentPercentage + eventData.delta.y / (2 * h), middlePosition, 1.0f);
    SetPanelOpeningPercentage(p);
}

void StickersPanelController::OnDragEnd(engine::PointerEventData&) {
    // The whole travel since the drag began is compared, not the last movement. With a
    // SwipeTreshold of 0.1, going from 0.5 to 0.7 gives 0.2 and opens the panel fully.
    const float u = currentPercentage - StartPercentage;
    if (u > 0)
        MovePanelToPercentage(u > SwipeTreshold ? 1.0f : 0.0f);
    else
        MovePanelToPercentage(-u > SwipeTreshold ? 0.0f : 1.0f);
}

void StickersPanelController::OnShapeButton() {
    // Presses are ignored while the panel is below its middle position, for example early in an
    // opening slide.
    if (!isHalfOpened) return;
    MovePanelToPercentage(isFullOpened ? middlePosition : 1.0f);
}
