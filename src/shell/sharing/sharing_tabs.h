#pragma once
// The sharing page's two tabs: the success tab plays the stock GIF; the no-permission tab sends the
// user to the system settings and, back with the gallery write permission, saves the file again.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/image.h"

class SuccessTab : public engine::Component {
public:
    static constexpr const char* kGifFolder = "Gifs";

    engine::Ref<engine::RawImage> player;
    std::string fileName = "UpdatedPhoneGifVelmorant.gif";

    void Start() override { CheckGif(nullptr); }
    // Makes sure the GIF is in the persistent "Gifs" folder, copying it from the package when missing.
    void CheckGif();
    // The same, then plays it (at once when it is there, else once the copy is written).
    void CheckGif(std::function<void()> onLoad);
    void PlayGif();
    std::string typeName() const override { return "SuccessTab"; }
};

class NoPermissionTab : public engine::Component {
public:
    // Stores the state to resume and opens this application's page in the system settings.
    void OpenSettings();
    // Back from the settings with the tab showing: the stored state is cleared and, when the write
    // permission is now granted, the file is saved again.
    void OnApplicationFocus(bool focused) override;
    std::string typeName() const override { return "NoPermissionTab"; }
};
