/*
 * Switches the camera screen between its ordinary controls and those for avatars, and passes the
 * place and delete buttons on to the composer on the same object. Control runs both ways: the
 * buttons call the composer, and the composer calls SetMode and the message methods as its avatar
 * changes. What may be shown depends on the composer's state, which is read afresh on each call.
 */
#include "avatars/compose/avatar_ui_controll_panel.h"

#include "avatars/compose/avatar_composer.h"
#include "library/carousel/bottom_slider_controller.h"
#include "engine/core/game_object.h"
#include "engine/gui/selectable.h"
#include "hub/side_panel_hub.h"
#include "ui/popups/error_message_controller.h"

namespace Velmorant::Avatars {
namespace {

using State = AvatarComposer::AvatarState;

void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

}  // namespace

void AvatarUIControllPanel::OnEnable() {
    composer = gameObject().GetComponent<AvatarComposer>();
    if (placeButton) placeButton->onClick.Add(this, &AvatarUIControllPanel::Place);
    if (deleteButton) deleteButton->onClick.Add(this, &AvatarUIControllPanel::Delete);
}

void AvatarUIControllPanel::OnDisable() {
    if (placeButton) placeButton->onClick.Remove(this, &AvatarUIControllPanel::Place);
    if (deleteButton) deleteButton->onClick.Remove(this, &AvatarUIControllPanel::Delete);
}

// A refused switch to avatarAnimate shows message 1 when nothing is composed or 0 when the avatar
// is incomplete, and returns false. currentMode and the panels then stay as they were, though the
// slider has already moved to avatars.
bool AvatarUIControllPanel::SetMode(AvatarUIMode mode, bool showHead) {
    if (sliderController) sliderController->SwitchToAvatars();
    const State state = composer ? composer->GetAvatarState() : State::none;
    if (mode == AvatarUIMode::avatarAnimate && (state == State::none || state == State::avatarNotComplited)) {
        ShowCustomMessage(messages[state == State::none ? 1 : 0]);
        return false;
    }
    currentMode = mode;
    // A body with its own head never gets the heads panel, even if the caller asks for it.
    Show(headsPanel, showHead && composer && composer->CanHavaHead());
    switch (mode) {
        case AvatarUIMode::avatarEdit:
            Show(defaultPanel, false);
            Show(avatarControllPanel, false);
            if (sliderController) sliderController->BlockSliderChange(false);
            Show(headsPanel, false);
            if (sliderController) sliderController->ShowAnimationsPanel(true);
            break;
        case AvatarUIMode::avatarCompose:
        case AvatarUIMode::avatarAnimate:
            Show(defaultPanel, false);
            if (sliderController) sliderController->BlockSliderChange(true);
            Show(avatarControllPanel, true);
            if (mode == AvatarUIMode::avatarAnimate) Show(headsPanel, false);
            break;
        case AvatarUIMode::none:
            Show(defaultPanel, true);
            Show(avatarControllPanel, false);
            if (sliderController) {
                sliderController->BlockSliderChange(false);
                sliderController->ShowAnimationsPanel(false);
            }
            break;
    }
    return true;
}

void AvatarUIControllPanel::Place() {
    // The composer makes the same check but returns silently, so the user is told here.
    if (!composer || composer->GetAvatarState() != State::avatarComplited) {
        ShowCustomMessage(kAttachHead);
        return;
    }
    NewUI::SidePanelHub::CloseAnimationPanel.RaiseIfExists();
    composer->PlaceAvatarToScene();
}

void AvatarUIControllPanel::Delete() {
    if (composer) composer->DestroyAvatar();
    // DestroyAvatar doesn't touch this panel, so the ordinary controls are brought back here.
    SetMode(AvatarUIMode::none, false);
}

void AvatarUIControllPanel::ShowMessage(int index) {
    // An index outside the list shows no text, but the slider still switches.
    if (index >= 0 && index < static_cast<int>(messages.size())) ShowCustomMessage(messages[static_cast<size_t>(index)]);
    if (sliderController) sliderController->SwitchToAvatars();
}

void AvatarUIControllPanel::ShowCustomMessage(const std::string& text) {
    if (emc) emc->ShowMessage(text, true);
}

void AvatarUIControllPanel::HideMessage() {
    if (emc) emc->HidePanel();
}

}  // namespace Velmorant::Avatars
