#include "shell/modes/picking_controller.h"

#include "shell/modes/mode_controller.h"

bool PickingController::isInAR() const { return ModeController::Instance && ModeController::Instance->arMode; }

bool PickingController::isArSupported() const {
    return ModeController::Instance && ModeController::Instance->ARSupported;
}

void PickingController::setMode(bool ar) {
    if (!ModeController::Instance || isInAR() == ar) return;
    ModeController::Instance->OpenRecordingPanel(!ar, ar, false, false);
}
