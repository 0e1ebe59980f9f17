/*
 * Keeps a choice of two toggles from going empty by listening to both while enabled; when one goes
 * off and the other is off too, standalone is set on.
 */
#include "maskbuilder/ui/toggle_object_controller.h"

#include "engine/gui/toggle.h"

namespace MasksBuilder {

bool ToggleObjectController::IsStandalone() const { return standaloneToggle && standaloneToggle->isOn(); }
bool ToggleObjectController::IsMaskPart() const { return maskpartToggle && maskpartToggle->isOn(); }

void ToggleObjectController::OnEnable() {
    if (standaloneToggle) standaloneToggle->onValueChanged.AddUnique(this, &ToggleObjectController::StandaloneChanged);
    if (maskpartToggle) maskpartToggle->onValueChanged.AddUnique(this, &ToggleObjectController::MaskPartChanged);
}

void ToggleObjectController::OnDisable() {
    if (standaloneToggle) standaloneToggle->onValueChanged.Remove(this, &ToggleObjectController::StandaloneChanged);
    if (maskpartToggle) maskpartToggle->onValueChanged.Remove(this, &ToggleObjectController::MaskPartChanged);
}

void ToggleObjectController::StandaloneChanged(bool on) {
    // Setting it without notification keeps this handler from being entered again by its own
    // correction.
    if (!on && !IsMaskPart() && standaloneToggle) standaloneToggle->SetIsOnWithoutNotify(true);
}

void ToggleObjectController::MaskPartChanged(bool on) {
    // The fallback is standalone here too, so switching off a lone mask part moves the choice
    // over.
    if (!on && !IsStandalone() && standaloneToggle) standaloneToggle->SetIsOnWithoutNotify(true);
}

}  // namespace MasksBuilder
