/*
 * Each of the two colour kinds lives in a run-wide slot outside its controllers, so the static
 * getters work without an instance. The base class handles the button, the panel events and the
 * push to the head, and reaches the right slot and head setter through currColor and ApplyTo.
 * Awake sets the slot to that controller's default.
 */
#include "avatars/builder/head_colour_controllers.h"

#include "avatars/builder/builder_screens.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "ui/colours/color_picker_controller.h"

namespace Velmorant::Avatars {
namespace {
engine::PerRun<engine::Color> eyesColour, skinColour;
}

void HeadColourController::Activate(bool activate) {
    // Makes repeated calls harmless, so OnDisable can deactivate again after an explicit
    // Activate(false).
    if (activate == isActive) return;
    if (colorBnt) colorBnt->SetActive(activate);
    if (colorPicker) {
        auto& picker = *colorPicker;
        if (!activate) {
            picker.OnColorPickedPreview.Remove(this, &HeadColourController::SetColorPreview);
            picker.OnColorPicked.Remove(this, &HeadColourController::SetColor);
        } else {
            picker.OnColorPickedPreview.AddUnique(this, &HeadColourController::SetColorPreview);
            picker.OnColorPicked.AddUnique(this, &HeadColourController::SetColor);
            picker.SpawnColors(true, false, false, true, defaultColors, defaultColor);
            // The panel gets one sampler, which starts at the stored colour.
            picker.Initialize({currColor()}, 1, nullptr);
        }
    }
    isActive = activate;
}

void HeadColourController::HidePanel() {
    if (colorPicker) colorPicker->HideColorPanel(true);
}

void HeadColourController::SetColorPreview(engine::Color newColor, int) {
    // The preview is stored too, so GetCurrentColor returns it before any pick.
    currColor() = newColor;
    ApplyCurrent();
}

void HeadColourController::SetColor(std::vector<std::optional<engine::Color>> newColors) {
    // An empty list or an unset first entry keeps the stored colour, possibly the last preview;
    // the head and grid still refresh.
    if (!newColors.empty() && newColors.front()) currColor() = *newColors.front();
    ApplyCurrent();
    if (optionsController) optionsController->RespawnOtions();
}

void HeadColourController::ApplyCurrent() {
    // With no head the colour stays stored but is not shown.
    if (!faceBuilderController) return;
    if (AvatarFaceBuilderController* head = faceBuilderController->GetCurrentHead()) ApplyTo(*head, currColor());
}

void AvatarEyesColorController::Awake() { eyesColour.get() = defaultColor; }
engine::Color AvatarEyesColorController::GetCurrentColor() { return eyesColour.get(); }
engine::Color& AvatarEyesColorController::currColor() { return eyesColour.get(); }
void AvatarEyesColorController::ApplyTo(AvatarFaceBuilderController& head, const engine::Color& color) {
    head.SetIrisColor(color);
}

void AvatarSkinRecoloringController::Awake() { skinColour.get() = defaultColor; }
engine::Color AvatarSkinRecoloringController::GetCurrentColor() { return skinColour.get(); }
engine::Color& AvatarSkinRecoloringController::currColor() { return skinColour.get(); }
void AvatarSkinRecoloringController::ApplyTo(AvatarFaceBuilderController& head, const engine::Color& color) {
    head.SetSkinTone(color);
}

}  // namespace Velmorant::Avatars
