/*
 * Fills a snapping scroll list with one page per clip name and sends the name chosen by tap or
 * swipe to the newest callback. Requests come in through static events, which stay subscribed from
 * Awake to OnDestroy even while the panel is closed. Opening starts a short wait before outside
 * taps are listened for, and closing undoes both the wait and the listener. Items are found by
 * page position, so a page without an item still takes up a place.
 */
#include "arworld/animation/animation_picker_controller.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/gui/rect_transform.h"
#include "ui/input/global_events.h"
#include "ui/input/opening_tap.h"

using Sticker3D::AnimationItem;

void AnimationPickerController::Awake() {
    UpdateAnimations.Create().Add(this, &AnimationPickerController::SpawnAnimations);
    ShowAnimationPanel.Create().Add(this, &AnimationPickerController::ShowPanel);
    HideAnimationPanel.Create().Add(this, &AnimationPickerController::HidePanel);
}

void AnimationPickerController::Start() {
    if (scrollSnap) {
        scrollSnap->OnSelectionPageChanged.Add(this, &AnimationPickerController::ScrollPageChanged);
        pageListener_ = true;
    }
    StartRoutine(HideAfterStart());
}

void AnimationPickerController::OnDestroy() {
    if (auto* e = UpdateAnimations.get()) e->Remove(this, &AnimationPickerController::SpawnAnimations);
    if (auto* e = ShowAnimationPanel.get()) e->Remove(this, &AnimationPickerController::ShowPanel);
    if (auto* e = HideAnimationPanel.get()) e->Remove(this, &AnimationPickerController::HidePanel);
    // pageListener_ is set only when Start really subscribed, so a controller destroyed before
    // Start removes nothing.
    if (scrollSnap && pageListener_)
        scrollSnap->OnSelectionPageChanged.Remove(this, &AnimationPickerController::ScrollPageChanged);
    StopListening();
}

engine::Routine AnimationPickerController::HideAfterStart() {
    for (int i = 0; i < kFramesBeforeClosing; ++i) co_await engine::NextFrame{};
    HidePanel();
}

void AnimationPickerController::SpawnAnimations(const std::vector<std::string>& names, ChangeAction action) {
    engine::Log::Info("Spawning animations: " + std::to_string(names.size()));
    // The callback is replaced before the early returns, so ApplyAnimation uses the new one even
    // when there is no list to fill. An empty name list just empties the pages.
    animationChangeAction = std::move(action);
    if (!scrollSnap) return;
    while (scrollSnap->pageCount() > 0) scrollSnap->RemoveLast();
    if (!itemTemplate) return;
    engine::Ref<AnimationPickerController> self(this);
    for (size_t i = 0; i < names.size(); ++i) {
        auto& page = engine::GameObject::Instantiate(*itemTemplate);
        page.SetActive(true);
        auto* item = page.GetComponent<AnimationItem>();
        if (!item) item = &page.AddComponent<AnimationItem>();
        item->Init(
            names[i],
            [self](const std::string& name, int index) {
                if (self) self->AnimationChange(name, index);
            },
            static_cast<int>(i));
        scrollSnap->AddChild(page);
    }
}

void AnimationPickerController::ShowPanel() {
    // A toggle: closing by it is closing.
    if (isOpen()) {
        HidePanel();
        return;
    }
    if (animationButton) animationButton->Activate(true);
    if (panel) panel->SetActive(true);
    // Kept so that OnTap can recognise the tap that opened the panel and not close it again at
    // once.
    openedAt_ = engine::Time::time();
    if (listen_) StopRoutine(listen_);
    listen_ = StartRoutine(ListenForTapsLater());
}

engine::Routine AnimationPickerController::ListenForTapsLater() {
    co_await engine::WaitForSeconds(kTapListenDelay);
    // The wait is over, so the handle is cleared before HidePanel could try to stop it.
    listen_ = {};
    if (auto* gestures = GlobalEvents::Instance(); gestures && !listening_) {
        gestures->Tap.Add(this, &AnimationPickerController::OnTap);
        listening_ = true;
    }
}

void AnimationPickerController::StopListening() {
    if (!listening_) return;
    listening_ = false;
    if (auto* gestures = GlobalEvents::Instance()) gestures->Tap.Remove(this, &AnimationPickerController::OnTap);
}

void AnimationPickerController::HidePanel() {
    if (animationButton) animationButton->Activate(false);
    // A panel closed within the 0.2 s wait must not start listening afterwards, so the pending
    // routine is stopped as well as the listener.
    if (listen_) StopRoutine(listen_);
    listen_ = {};
    StopListening();
    if (panel) panel->SetActive(false);
}

void AnimationPickerController::OnTap(engine::Vector2 position) {
    if (IsOpeningTap(openedAt_)) return;
    // With side edges at x 100 and 500, a tap at 500 level with the panel is inside and one at 501
    // closes it. Without a panel rectangle, a tap anywhere closes.
    auto* rect = panel ? engine::AsRectTransform(panel->transform()) : nullptr;
    if (rect) {
        // The panel's screen rectangle (its world corners on an overlay canvas), edges included.
        const engine::Rect area = rect->ScreenRect();
        if (position.x >= area.xMin() && position.x <= area.xMax() && position.y >= area.yMin() &&
            position.y <= area.yMax())
            return;
    }
    HidePanel();
}

std::vector<AnimationItem*> AnimationPickerController::Items() const {
    std::vector<AnimationItem*> items;
    if (!scrollSnap) return items;
    for (const auto& page : scrollSnap->pages())
        items.push_back(page ? page->GetComponent<AnimationItem>() : nullptr);
    return items;
}

// Matching goes by name and the index is ignored. If pages 0 and 2 bear the tapped name, both are
// marked and the list scrolls to page 2.
void AnimationPickerController::AnimationChange(const std::string& name, int) {
    const auto items = Items();
    int last = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        const bool picked = items[i]->GetAnimationName() == name;
        items[i]->Activate(picked);
        if (picked) last = static_cast<int>(i);
    }
    if (last >= 0 && scrollSnap) scrollSnap->GoToScreen(last);
    if (animationChangeAction) animationChangeAction(name);
}

void AnimationPickerController::ScrollPageChanged(int page) {
    const auto items = Items();
    // The old marks go first, so a page out of range or without an item leaves nothing marked and
    // the callback uncalled.
    for (auto* item : items)
        if (item) item->Activate(false);
    const int current = scrollSnap ? scrollSnap->CurrentPage() : page;
    if (current < 0 || current >= static_cast<int>(items.size()) || !items[current]) return;
    items[current]->Activate(true);
    if (animationChangeAction) animationChangeAction(items[current]->GetAnimationName());
}

void AnimationPickerController::ApplyAnimation(const std::string& name) {
    if (animationChangeAction) animationChangeAction(name);
}
