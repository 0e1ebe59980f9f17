/*
 * Turns a press on one of four kind buttons into a stamp kind and keeps the buttons' look in step.
 * Start hooks the clicks to ModeSelected, which repaints the buttons and raises the panel's kind
 * event; DeselectAll repaints them and raises nothing.
 */
#include "maskbuilder/stamps/stamps_mode_controller.h"

#include "engine/core/game_object.h"
#include "maskbuilder/stamps/stamp_panel_controller.h"

namespace MasksBuilder {

void DrawButtonController::SetActive(bool active) {
    isActive = active;
    if (image) image->color = active ? activeColor : inactiveColor;
}

void StampsModeController::Start() {
    engine::Ref<StampsModeController> self(this);
    for (DrawButtonController* b : {lips.get(), eShadows.get(), eyeLine.get(), stamps.get()})
        if (b && b->button) {
            engine::Ref<DrawButtonController> pressed(b);
            b->button->onClick.Add(
                [self, pressed] {
                    if (self && pressed) self->ModeSelected(pressed.get());
                },
                this);
        }
}

void StampsModeController::ModeSelected(DrawButtonController* pressed) {
    const std::pair<DrawButtonController*, StampType> kinds[] = {
        {lips.get(), StampType::Lip}, {eShadows.get(), StampType::Eyelid},
        {eyeLine.get(), StampType::Eyelash}, {stamps.get(), StampType::Tatoo}};
    // The event goes out inside the loop: with lips pressed, listeners run before the other three
    // are repainted. A pointer matching none of the four turns them all inactive and raises
    // nothing.
    for (auto [button, kind] : kinds) {
        if (!button) continue;
        button->SetActive(button == pressed);
        if (button == pressed) StampPanelController::onStampSelected.RaiseIfExists(kind);
    }
}

void StampsModeController::ShowStampButtons() {
    if (buttonPanel) buttonPanel->SetActive(true);
}

void StampsModeController::DeselectAll() {
    for (DrawButtonController* b : {lips.get(), eShadows.get(), eyeLine.get(), stamps.get()})
        if (b) b->SetActive(false);
}

}  // namespace MasksBuilder
