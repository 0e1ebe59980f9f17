#include "ui/tips/rotation_panel_tips.h"

void RotationPanelTips::Awake() {
    // Never removed: a raise skips listeners whose object is gone.
    ShowRotationTips.Create().Add(this, &RotationPanelTips::ShowTip);
    HideRotationTips.Create().Add(this, &RotationPanelTips::HideTip);
    if (arrows) arrows->SetActive(false);
}

void RotationPanelTips::ShowTip() {
    if (arrows) arrows->SetActive(true);
    // A showing while shown starts another countdown; the first one hides at its own time.
    countdownC = StartRoutine(Countdown());
}

engine::Routine RotationPanelTips::Countdown() {
    co_await engine::WaitForSeconds{kShowSeconds};
    if (arrows) arrows->SetActive(false);
}

void RotationPanelTips::HideTip() {
    if (arrows) arrows->SetActive(false);
    StopRoutine(countdownC);
}

void RotationPanelTips::OnDisable() { StopRoutine(countdownC); }
