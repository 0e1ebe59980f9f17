/*
 * Runs an action once gallery reading is permitted, and otherwise shows a panel that leads to the
 * system settings. The check stores the action first; a refusal leaves it waiting while the user
 * visits the settings, and the focus handler checks again on return. HidePanel is the shared
 * granted path.
 */
#include "shell/services/storage_permission_controller.h"

#include "engine/core/clone_map.h"
#include "platform/gallery/gallery_permission.h"
#include "hub/application_settings_tool.h"
#include "shell/state/state_loader.h"

namespace {
using platform::GalleryAccess;
using platform::GalleryPermission;
using platform::permissions::PermissionState;
}  // namespace

void StoragePermissionController::CheckAndRequestPermissionRead(std::function<void()> actionOnGranted) {
    _action = std::move(actionOnGranted);
    switch (GalleryPermission::Check(GalleryAccess::Read)) {
        case PermissionState::Granted:
            HidePanel();
            return;
        case PermissionState::ShouldAsk: {
            // Granted at the prompt: the user starts the pick again.
            engine::Ref<StoragePermissionController> self(this);
            GalleryPermission::Request(GalleryAccess::Read, [self](PermissionState state) {
                if (state != PermissionState::Granted && self) self->ShowPanel();
            });
            return;
        }
        case PermissionState::Denied:
            ShowPanel();
            return;
    }
}

void StoragePermissionController::ShowPanel() {
    if (panel) panel->SetActive(true);
    if (settingsButton) {
        // Shown again by every denied pick: bound once.
        settingsButton->onClick.Remove(this, &StoragePermissionController::OpenSettings);
        settingsButton->onClick.Add(this, &StoragePermissionController::OpenSettings);
        settingsButton->gameObject().SetActive(true);
    }
}

void StoragePermissionController::HidePanel() {
    // Hiding also runs the stored action, before the panel closes. The test is needed because
    // calling an empty std::function throws.
    if (_action) _action();
    if (panel) panel->SetActive(false);
    if (settingsButton) {
        settingsButton->onClick.Clear();
        settingsButton->gameObject().SetActive(false);
    }
}

void StoragePermissionController::OpenSettings() {
    // Saved before leaving, as Android may end the process while the settings are in front; the
    // focus handler clears it on return.
    StateLoader::SaveState("BackgroundPicking");
    ApplicationSettingsTool::OpenAndroidSettings();
}

void StoragePermissionController::OnApplicationFocus(bool focused) {
    // Focus also comes back at other times, and the stored action is kept after it runs; without
    // the panel test each return would run it again.
    if (!focused || !panel || !panel->activeSelf()) return;
    StateLoader::ClearState();
    if (GalleryPermission::Check(GalleryAccess::Read) == PermissionState::Granted) HidePanel();
}

void StoragePermissionController::Remap(const engine::CloneMap& map) {
    map.Remap(panel);
    map.Remap(settingsButton);
}
