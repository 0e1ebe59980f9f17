#include "capture/options/swiped_options.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "ui/input/global_events.h"

using namespace engine;

void AspectRatioOption::Init(std::function<void()> callback) {
    if (!optionButton) return;
    optionButton->onClick.Clear();
    optionButton->onClick.Add(std::move(callback));
}

void AspectRatioOption::SetTextColor(Color color) {
    if (text) text->color = color;
}

void AspectRatioOption::Enable() {
    if (optionButton) optionButton->gameObject().SetActive(true);
}

void AspectRatioOption::Disable() {
    if (optionButton) optionButton->gameObject().SetActive(false);
}

void SwipedOptions::Start() {
    // The click keeps a Ref and an index, not a pointer to the element, because Select can append
    // to the vector and move its elements.
    Ref<SwipedOptions> self = this;
    for (size_t i = 0; i < aspectRatioOptions.size(); ++i)
        aspectRatioOptions[i].Init([self, i] {
            if (self && i < self->aspectRatioOptions.size()) self->Select(self->aspectRatioOptions[i]);
        });
    Select(currentOption);
}

void SwipedOptions::OnEnable() {
    if (auto* gestures = GlobalEvents::Instance()) {
        gestures->SwipeLeft.Add(this, &SwipedOptions::SelectNext);
        gestures->SwipeRight.Add(this, &SwipedOptions::SelectPrevious);
    }
    ShowHint();
}

void SwipedOptions::OnDisable() {
    if (auto* gestures = GlobalEvents::Instance()) {
        gestures->SwipeLeft.Remove(this, &SwipedOptions::SelectNext);
        gestures->SwipeRight.Remove(this, &SwipedOptions::SelectPrevious);
    }
}

void SwipedOptions::Select(int index) {
    const int count = static_cast<int>(aspectRatioOptions.size());
    if (count < 2) return;
    if (currentOption >= 0 && currentOption < count) aspectRatioOptions[static_cast<size_t>(currentOption)].Deselect();
    // With three options, a step on from index 2 asks for 3 and is held at 2; the same ratio is
    // raised again.
    currentOption = std::clamp(index, 0, count - 1);
    AspectRatioOption& option = aspectRatioOptions[static_cast<size_t>(currentOption)];
    option.Select();
    onOptionSelected.Raise(option.aspectRatio);
    ShowHint();
}

void SwipedOptions::Select(const AspectRatioOption& option) {
    // Options are matched by button alone: if the button is listed, the argument's ratio and text
    // are ignored.
    for (size_t i = 0; i < aspectRatioOptions.size(); ++i)
        if (aspectRatioOptions[i].optionButton == option.optionButton) return Select(static_cast<int>(i));
    aspectRatioOptions.push_back(option);
    Select(static_cast<int>(aspectRatioOptions.size()) - 1);
}

bool SwipedOptions::IgnoreSwipe() const {
    if (Input::touchCount() == 0) return false;
    // On a screen 2000 pixels high, a touch below about y = 660 makes the swipe ignored.
    return Input::GetTouch(0).position.y < 0.33f * static_cast<float>(Screen::height());
}

void SwipedOptions::SelectNext() {
    Log::Info("Swipe left");
    if (!IgnoreSwipe()) Select(currentOption + 1);
}

void SwipedOptions::SelectPrevious() {
    Log::Info("Swipe right");
    if (!IgnoreSwipe()) Select(currentOption - 1);
}

void SwipedOptions::ShowHint() {
    StopRoutine(hint_);
    if (!gameObject().activeInHierarchy()) return;
    hint_ = StartRoutine(Hint());
}

void SwipedOptions::SetHintAlpha(float alpha) {
    if (auto* panel = hintPanel.get()) {
        if (!hintColour_) hintColour_ = panel->color;
        // Scaling the saved colour, not the current one, keeps repeated fades from compounding:
        // own alpha 0.5 at hint alpha 0.5 gives 0.25.
        panel->color = Color{hintColour_->r, hintColour_->g, hintColour_->b, hintColour_->a * alpha};
    }
    for (auto& option : aspectRatioOptions) option.SetTextColor(Color{1, 1, 1, alpha});
}

Routine SwipedOptions::Hint() {
    if (hintPanel) hintPanel->gameObject().SetActive(true);
    SetHintAlpha(1);
    for (auto& option : aspectRatioOptions) option.Enable();
    co_await WaitForSeconds(hintShowingTime);
    float t = hintDisappearanceTime;
    float alpha = 1;
    while (alpha > 0) {
        co_await NextFrame{};
        t -= static_cast<float>(Time::deltaTime());
        // With a fade of 1 s, alpha is 0.75 after 0.25 s; a fade time of 0 ends after one frame
        // without a division by zero.
        alpha = hintDisappearanceTime > 0 ? std::clamp(t / hintDisappearanceTime, 0.0f, 1.0f) : 0.0f;
        SetHintAlpha(alpha);
    }
    if (hintPanel) hintPanel->gameObject().SetActive(false);
    for (auto& option : aspectRatioOptions) option.Disable();
}
