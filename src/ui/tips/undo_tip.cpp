#include "ui/tips/undo_tip.h"

#include "ui/tips/tip_counter.h"

void UndoTip::ShowTip() {
    if (UniUtils::Tips::CountShowing(Key) > 2) {
        if (Tips) Tips->SetActive(false);
        return;
    }
    if (Tips) Tips->SetActive(true);
    // A call while shown starts a second countdown; the first one still hides at its time.
    StartRoutine(HideLater(generation_));
}

engine::Routine UndoTip::HideLater(int generation) {
    co_await engine::WaitForSeconds{autohideDelay};
    if (generation == generation_) Hide();
}

void UndoTip::Hide() {
    ++generation_;
    if (Tips) Tips->SetActive(false);
}

void UndoTip::HideTip() {
    Hide();
    StopAllRoutines();
}

void UndoTip::OnDisable() { HideTip(); }
