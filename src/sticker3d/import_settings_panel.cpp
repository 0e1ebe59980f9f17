/*
 * Fills the compression choice once and lets either button close the panel; the default button
 * puts the choice back on option 0 first.
 */
#include "sticker3d/import_settings_panel.h"

namespace Sticker3D {

void ImportSettingsUIController::Start() {
    // A repeated Start would bind both buttons a second time and refill the choice.
    if (bound_) return;
    bound_ = true;
    if (compression) {
        compression->ClearOptions();
        compression->AddOptions({"No Compression"});
        compression->SetValueWithoutNotify(0);
    }
    if (setDefaultOptionsBtn) setDefaultOptionsBtn->onClick.Add(this, &ImportSettingsUIController::SetDefaultAndApply);
    if (customOptionsBtn) customOptionsBtn->onClick.Add(this, &ImportSettingsUIController::SaveOptions);
}

void ImportSettingsUIController::SetDefaultAndApply() {
    if (compression) compression->SetValue(0);
    SaveOptions();
}

void ImportSettingsUIController::SaveOptions() {
    if (panel) panel->SetActive(false);
}

}  // namespace Sticker3D
