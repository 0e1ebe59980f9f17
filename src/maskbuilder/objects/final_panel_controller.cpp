/*
 * Plays a looping rehearsal of an object layer: start animation, simulated gesture, result
 * animation. ResetPreview begins a run and starts the gesture block's countdown; when that ends,
 * the block calls ChangeState, which flips the phase, changes animation and face, and starts the
 * next countdown. The loop therefore lives in the callback that SetState installs, so SetState
 * must have run before the preview can advance. PreviewStateOnStart and triggered carry the loop's
 * position from one call to the next.
 */
#include "maskbuilder/objects/final_panel_controller.h"

#include <algorithm>

#include "engine/core/time.h"
#include "maskbuilder/anchors/drawing_mask_anchor_points_controller.h"
#include "maskbuilder/objects/mask_objects_layer_controller.h"

namespace MaskBuilder {

void FinalBlockController::Initialize(const std::string& name, std::function<void(int)> onFinished) {
    if (auto* label = nameLabel.get()) label->SetText(name);
    onCountownFinished = std::move(onFinished);
}

void FinalBlockController::Highlight() {
    highlighted_ = true;
    if (auto* ring = outer.get()) ring->SetFillAmount(1);
    if (auto* f = frame.get()) f->color = activeColor;
}

void FinalBlockController::Unhighlight() {
    highlighted_ = false;
    if (auto* ring = outer.get()) ring->SetFillAmount(0);
    if (auto* f = frame.get()) f->color = inactiveColor;
}

void FinalBlockController::StartCountdown(float seconds) {
    StopCountdown();
    // A routine is not started on an object hidden by itself or by a parent; the earlier countdown
    // has been stopped by then all the same.
    if (!gameObject().activeInHierarchy()) return;
    countdown_ = StartRoutine(Countdown(seconds));
}

void FinalBlockController::StopCountdown() {
    if (countdown_.running()) StopRoutine(countdown_);
    countdown_ = {};
    if (auto* ring = outer.get()) ring->SetFillAmount(0);
}

engine::Routine FinalBlockController::Countdown(float seconds) {
    Highlight();
    double elapsed = 0;
    // The ring empties as time passes: with 3 seconds to run, an elapsed time of 1.5 gives a fill
    // of 0.5. A duration of zero or less skips the loop, so the division is not reached.
    while (elapsed < seconds) {
        co_await engine::EndOfFrame{};
        if (auto* ring = outer.get()) ring->SetFillAmount(1 - std::clamp(static_cast<float>(elapsed / seconds), 0.0f, 1.0f));
        elapsed += engine::Time::deltaTime();
    }
    co_await engine::EndOfFrame{};
    Unhighlight();
    // The callback may start the next countdown on this block: it runs as a routine of its own.
    countdown_ = {};
    // With the handle already cleared, a StopCountdown reached through this callback finds nothing
    // running and does not stop the coroutine it is called from.
    if (onCountownFinished) onCountownFinished(0);
}

void FimalStageDirection::SetState(bool oneDirectionOnly) {
    if (auto* one = oneDirection.get()) one->gameObject().SetActive(oneDirectionOnly);
    if (auto* two = twoDirections.get()) two->SetActive(!oneDirectionOnly);
    if (!oneDirectionOnly) SetDirection(false);
}

void FimalStageDirection::SetDirection(bool forward) {
    if (auto* a = forwardArrow.get()) a->color = forward ? activeColor : inactiveColor;
    if (auto* a = backwardArrow.get()) a->color = forward ? inactiveColor : activeColor;
}

void FimalStageDirection::MakeInactive() {
    for (auto* a : {oneDirection.get(), forwardArrow.get(), backwardArrow.get()})
        if (a) a->color = inactiveColor;
}

int FinalPanelController::Gesture() const {
    const int g = maskObjectLC ? maskObjectLC->lastFG : 0;
    // The result indexes gestureNames, which has six entries, so an id outside 0 to 5 counts as no
    // gesture.
    return g >= 0 && g <= 5 ? g : 0;
}

bool FinalPanelController::HasResult() const {
    return maskObjectLC && maskObjectLC->resultAnimData && !maskObjectLC->resultAnimData->name.empty();
}

void FinalPanelController::SetState() {
    if (!maskObjectLC) return;
    const auto& start = maskObjectLC->startAnimData;
    if (auto* b = startState.get()) b->Initialize(start ? start->name : std::string("None"));
    if (auto* b = gestureBlock.get()) {
        engine::Ref<FinalPanelController> self(this);
        b->Initialize(gestureNames[static_cast<size_t>(Gesture())], [self](int v) {
            if (self) self->ChangeState(v);
        });
    }
    if (auto* b = endState.get()) b->Initialize(HasResult() ? maskObjectLC->resultAnimData->name : std::string("None"));
    ShowArrowsFor(maskObjectLC->triggerOnce);
}

void FinalPanelController::ShowArrowsFor(bool once) {
    for (auto* arrow : {beforeDirection.get(), afterDirection.get()})
        if (arrow) arrow->SetState(once);
    if (auto* a = beforeDirection.get()) a->SetDirection(false);
    if (auto* a = afterDirection.get()) a->MakeInactive();
}

void FinalPanelController::ToggleValueChanged(bool once) {
    ShowArrowsFor(once);
    ResetPreview();
}

void FinalPanelController::FacePreview(int gesture) {
    if (maskObjectLC && maskObjectLC->anchorsOf)
        if (auto* anchors = maskObjectLC->anchorsOf()) anchors->ActivatePreviewSate(gesture);
}

void FinalPanelController::PreviewStart() {
    if (!maskObjectLC) return;
    const auto& start = maskObjectLC->startAnimData;
    if (start)
        maskObjectLC->PreviewAnimation(start->name, start->isDefault, start->loop, true);
    else
        maskObjectLC->PreviewAnimation(maskObjectsLayerController::kStaticAnimation, true, false, true);
}

void FinalPanelController::RestartCountdown() {
    // Without a gesture no countdown starts, ChangeState is not called, and the preview rests in
    // the start phase.
    if (Gesture() != 0)
        if (auto* b = gestureBlock.get()) b->StartCountdown(kCountdownSeconds);
}

void FinalPanelController::ResetPreview() {
    PreviewStateOnStart = true;
    if (auto* b = startState.get()) b->Highlight();
    if (auto* b = endState.get()) b->Unhighlight();
    if (auto* b = gestureBlock.get()) b->StopCountdown();
    RestartCountdown();
    PreviewStart();
    // Clearing this lets the result animation play once more in the new run, even with trigger
    // once.
    triggered = false;
    FacePreview(0);
}

void FinalPanelController::ChangeState(int) {
    if (!maskObjectLC) return;
    if (PreviewStateOnStart) {
        PreviewStateOnStart = false;
        if (auto* b = startState.get()) b->Unhighlight();
        if (auto* b = endState.get()) b->Highlight();
        RestartCountdown();
        FacePreview(Gesture());
        // With trigger once the result is started in the first gesture phase only. Later rounds
        // find triggered set and leave the running animation alone, while the face still makes the
        // gesture.
        if (HasResult() && (!triggered || !maskObjectLC->triggerOnce)) {
            const auto& result = *maskObjectLC->resultAnimData;
            maskObjectLC->PreviewAnimation(result.name, result.isDefault, result.loop, true);
        }
        if (auto* a = beforeDirection.get()) a->MakeInactive();
        if (auto* a = afterDirection.get()) a->SetDirection(false);
        triggered = true;
        return;
    }
    FacePreview(0);
    PreviewStateOnStart = true;
    if (!maskObjectLC->triggerOnce) {
        if (auto* b = startState.get()) b->Highlight();
        if (auto* b = endState.get()) b->Unhighlight();
        RestartCountdown();
        PreviewStart();
        if (auto* a = beforeDirection.get()) a->SetDirection(true);
        if (auto* a = afterDirection.get()) a->MakeInactive();
        return;
    }
    // With trigger once the start phase is not shown again: the result block stays lit and its
    // animation goes on, and only the face returns to rest until the next countdown ends.
    RestartCountdown();
}

}  // namespace MaskBuilder
