/*
 * Shows the bottom bar's controls that fit each editing step. The state setters describe their
 * step in a Shown value, and ShowOnly applies it to all eight controls, so no control is left over
 * from the step before. SetTextureEditorState also opens the bar and stores the mode that Cancel
 * later passes to newMBPC.
 */
#include "maskbuilder/ui/layer_editor_bar.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "maskbuilder/flow/new_mask_builder_controller.h"

namespace MaskBuilder {
namespace {
template <class T>
void Show(const engine::Ref<T>& control, bool shown) {
    if (control) control->gameObject().SetActive(shown);
}
}  // namespace

void layerEditorBottomPanelUIcontroller::Start() {
    if (CancelButton) CancelButton->onClick.Add(this, &layerEditorBottomPanelUIcontroller::Cancel);
}

void layerEditorBottomPanelUIcontroller::Remap(const engine::CloneMap& map) {
    map.Remap(animToggle);
    map.Remap(loopToggle);
    map.Remap(changeModel);
    map.Remap(nextButton);
    map.Remap(saveButton);
    map.Remap(resetButton);
    map.Remap(resetAnchorButton);
    map.Remap(CancelButton);
    map.Remap(newMBPC);
}

void layerEditorBottomPanelUIcontroller::ShowOnly(const Shown& shown) {
    Show(animToggle, shown.anim);
    Show(loopToggle, shown.loop);
    Show(changeModel, shown.change);
    Show(nextButton, shown.next);
    Show(saveButton, shown.save);
    Show(resetButton, shown.reset);
    Show(resetAnchorButton, shown.resetAnchor);
    Show(CancelButton, shown.cancel);
}

void layerEditorBottomPanelUIcontroller::HidePanel() {
    // Hidden on their own as well as with the bar, so opening the bar again does not bring them
    // back until a state shows them.
    Show(nextButton, false);
    Show(saveButton, false);
    gameObject().SetActive(false);
}

void layerEditorBottomPanelUIcontroller::SetFirstState() { ShowOnly({.next = true}); }
void layerEditorBottomPanelUIcontroller::SetAnchorStageState() { ShowOnly({.next = true, .resetAnchor = true}); }
void layerEditorBottomPanelUIcontroller::SetAnimationPickingMinSate() {
    // The loop toggle is offered only when refLoopToggle is set.
    ShowOnly({.anim = true, .loop = static_cast<bool>(refLoopToggle), .next = true});
}
void layerEditorBottomPanelUIcontroller::SetAnimationPickingFullSate() { ShowOnly({.next = true, .reset = true}); }
void layerEditorBottomPanelUIcontroller::SetFaceGestueState() { ShowOnly({.next = true}); }
void layerEditorBottomPanelUIcontroller::SetFinalSate() { ShowOnly({.save = true, .resetAnchor = true}); }

void layerEditorBottomPanelUIcontroller::SetTextureEditorState(MasksBuilder::BuilderMode mode) {
    gameObject().SetActive(true);
    ShowOnly({.save = true, .cancel = true});
    // Cancel closes the mode stored here last, and the other states leave it unchanged.
    currentTMode = mode;
}

void layerEditorBottomPanelUIcontroller::BlockNextBtn(bool block) {
    // The button stays visible but cannot be pressed. ShowOnly does not touch this, so a block
    // outlasts state changes until it is lifted with false.
    if (nextButton) nextButton->SetInteractable(!block);
}

void layerEditorBottomPanelUIcontroller::Cancel() {
    if (newMBPC) newMBPC->CloseEditModeWithoutSaving(currentTMode);
}

}  // namespace MaskBuilder
