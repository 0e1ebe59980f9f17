#pragma once
// Makes sure the application may read the device gallery before a pick; when reading is refused,
// a panel sends the user to the system settings.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/gui/selectable.h"

class StoragePermissionController : public engine::Component {
public:
    std::function<void()> _action;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> settingsButton;

    void CheckAndRequestPermissionRead(std::function<void()> actionOnGranted);
    void ShowPanel();
    // Runs the stored action, hides the panel and its settings button.
    void HidePanel();
    // Stores "BackgroundPicking" and opens the application's settings page.
    void OpenSettings();

    void OnApplicationFocus(bool focused) override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<StoragePermissionController>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "StoragePermissionController"; }
};
