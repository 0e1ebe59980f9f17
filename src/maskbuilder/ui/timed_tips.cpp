/*
 * Runs a hint's timing as a routine: each enable restarts Run, which counts a showing under Key
 * and either hides Tips at once or leaves that to HideLater.
 */
#include "maskbuilder/ui/timed_tips.h"

#include "ui/tips/tip_counter.h"

namespace MaskBuilder {

// With lastShowing_ 2 the counts 0, 1 and 2 pass, which makes three showings; the fourth finds 3
// and fails.
bool TimedTip::CountShowing() const { return UniUtils::Tips::CountShowing(Key) <= lastShowing_; }

void TimedTip::HideTip() {
    StopAllRoutines();
    if (Tips) Tips->SetActive(false);
}

void TimedTip::OnEnable() {
    StopAllRoutines();
    StartRoutine(Run());
}

engine::Routine TimedTip::HideLater() {
    co_await engine::WaitForSeconds{autohideDelay};
    if (Tips) Tips->SetActive(false);
}

engine::Routine TimedTip::Run() {
    // The count is written before the decision: every enable uses up a showing.
    if (!CountShowing()) {
        if (Tips) Tips->SetActive(false);
        co_return;
    }
    co_await HideLater();
}

engine::Routine PreviewButtonTips::Run() {
    if (showDealy > 0) co_await engine::WaitForSeconds{showDealy};
    if (!CountShowing()) {
        if (Tips) Tips->SetActive(false);
        co_return;
    }
    if (Tips) Tips->SetActive(true);
    co_await HideLater();
}

}  // namespace MaskBuilder
