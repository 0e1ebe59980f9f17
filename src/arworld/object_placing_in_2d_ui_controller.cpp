/*
 * Turns clicks on the placing panel into events and a transform mode, and switches panels and
 * button looks to match. Listeners are attached on enable and detached on disable. A showing
 * starts with ShowPlacingForObject, which resets the panel to move mode, and ends with save or
 * remove, which bring the default panels back before raising their event. In between, the current
 * mode decides which way the next rotate click goes.
 */
#include "arworld/object_placing_in_2d_ui_controller.h"

#include "arworld/animation/animation_picker_controller.h"
#include "arworld/animation/model_controll_button.h"
#include "hub/strip_events.h"
#include "ui/input/global_events.h"

namespace ObjectPlacing2D {
namespace {
using Mode = PlacingIn2DTransformMode;
using Strip = StripEvents;

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void ObjectPlacingIn2DUIController::Look(const engine::Ref<engine::Button>& button, bool active) {
    if (!button) return;
    if (auto* look = button->GetComponent<ModelControllButton>()) look->Activate(active);
}

void ObjectPlacingIn2DUIController::SetCurrMode(Mode mode) {
    currMode = mode;
    OnModeChanged.Raise(mode);
}

void ObjectPlacingIn2DUIController::OnEnable() {
    if (rotateBtn) rotateBtn->onClick.Add(this, &ObjectPlacingIn2DUIController::RotateClickHandler);
    // Both buttons get the same handler, so either one flips between moving and rotating: the
    // current mode, not the button pressed, picks the direction. Clear first drops the listeners
    // they already had.
    for (const auto& button : {newRotateModeBtn, newMoveBtn}) {
        if (!button) continue;
        button->onClick.Clear();
        button->onClick.Add(this, &ObjectPlacingIn2DUIController::RotateClickHandler);
    }
    if (animationButton) animationButton->onClick.Add(this, &ObjectPlacingIn2DUIController::ShowAnimationsPanel);
    if (saveObjectBtn) saveObjectBtn->onClick.Add(this, &ObjectPlacingIn2DUIController::SaveClickHandler);
    if (removeObjectBtn) removeObjectBtn->onClick.Add(this, &ObjectPlacingIn2DUIController::RemoveClickHandler);
    // Moving back to the menu takes the path of the remove button, so OnPlacingCanceled is raised
    // then too.
    Strip::onMovingBackToMenu.Create().Add(this, &ObjectPlacingIn2DUIController::RemoveClickHandler);
}

void ObjectPlacingIn2DUIController::OnDisable() {
    Look(newRotateModeBtn, false);
    Look(newMoveBtn, true);
    Look(animationButton, false);
    SetActive(DefaultSettingsPanel, true);
    SetActive(objectPlacingPanel, false);
    if (rotateBtn) rotateBtn->onClick.Remove(this, &ObjectPlacingIn2DUIController::RotateClickHandler);
    for (const auto& button : {newRotateModeBtn, newMoveBtn})
        if (button) button->onClick.Remove(this, &ObjectPlacingIn2DUIController::RotateClickHandler);
    if (animationButton) animationButton->onClick.Remove(this, &ObjectPlacingIn2DUIController::ShowAnimationsPanel);
    if (saveObjectBtn) saveObjectBtn->onClick.Remove(this, &ObjectPlacingIn2DUIController::SaveClickHandler);
    if (removeObjectBtn) removeObjectBtn->onClick.Remove(this, &ObjectPlacingIn2DUIController::RemoveClickHandler);
    if (auto* e = Strip::onMovingBackToMenu.get()) e->Remove(this, &ObjectPlacingIn2DUIController::RemoveClickHandler);
}

void ObjectPlacingIn2DUIController::ShowPlacingForObject(int clips) {
    Look(newRotateModeBtn, false);
    Look(newMoveBtn, true);
    // A choice needs two clips: with 0 or 1 the button is hidden.
    if (animationButton) animationButton->gameObject().SetActive(clips > 1);
    SetCurrMode(Mode::XYSpacePlace);
    ShowUi();
}

void ObjectPlacingIn2DUIController::ShowUi() {
    SetActive(objectPlacingPanel, true);
    SetActive(DefaultSettingsPanel, false);
    SetActive(slidersPanel, false);
}

void ObjectPlacingIn2DUIController::HideUi() {
    SetActive(objectPlacingPanel, false);
    SetActive(DefaultSettingsPanel, true);
    SetActive(slidersPanel, true);
    AnimationPickerController::HideAnimationPanel.RaiseIfExists();
}

void ObjectPlacingIn2DUIController::ShowAvatarAnimationsPanel() { SetActive(slidersPanel, true); }

void ObjectPlacingIn2DUIController::ShowAnimationsPanel() {
    Look(newRotateModeBtn, false);
    Look(newMoveBtn, false);
    AnimationPickerController::ShowAnimationPanel.RaiseIfExists();
    // A mode above 1 sends the next rotate click to move mode, so that click closes the animations
    // panel and returns to moving.
    SetCurrMode(Mode::XSpaceRotate);
}

void ObjectPlacingIn2DUIController::RotateClickHandler() {
    Look(animationButton, false);
    AnimationPickerController::HideAnimationPanel.RaiseIfExists();
    auto* gestures = GlobalEvents::Instance();
    // XSpaceRotate is 2, so the rotate modes lead back to XYSpacePlace, while 0 and 1 lead to
    // XSpaceRotate. The mode is set before the gesture event is raised, so its listeners already
    // read the new one.
    if (static_cast<int>(currMode) > 1) {
        SetCurrMode(Mode::XYSpacePlace);
        Look(newMoveBtn, true);
        Look(newRotateModeBtn, false);
        if (gestures) gestures->enterMoveMode.Raise();
    } else {
        SetCurrMode(Mode::XSpaceRotate);
        Look(newRotateModeBtn, true);
        Look(newMoveBtn, false);
        if (gestures) gestures->enterRotationMode.Raise();
    }
}

void ObjectPlacingIn2DUIController::SaveClickHandler() {
    // Hidden before the event, so a listener that shows the panel again is not undone by a late
    // HideUi.
    HideUi();
    OnPlaceObject.Raise();
}

void ObjectPlacingIn2DUIController::RemoveClickHandler() {
    HideUi();
    OnPlacingCanceled.Raise();
}

}  // namespace ObjectPlacing2D
