/*
 * Connects the undo and redo buttons to the history of the head being edited. Awake wires both
 * directions: clicks call Undo or Redo, and the history's callbacks update the buttons and pass on
 * a restored option. A step is given the current face and the shared current config together.
 */
#include "avatars/builder/builder_history.h"

#include "avatars/builder/face_builder_controller.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"

namespace Velmorant::Avatars {

void UndoRedoButtonAvatar::Activate(bool active) {
    // Only the flag and tint change; clicks still arrive, so Undo and Redo check for themselves
    // whether a step exists.
    active_ = active;
    if (image) image->color = active ? normalColor : disabledColor;
}

void UndoRedoButtonAvatar::SetListener(std::function<void()> action) {
    if (button) button->onClick.Add(std::move(action), this);
}

void UndoRedoButtonAvatar::RemoveListeners() {
    // Clears the button's whole click list, not just the listeners added through this component.
    if (button) button->onClick.Clear();
}

void FaceBuilderHistory::Awake() {
    history.onChanged = [this](bool canUndo, bool canRedo) {
        if (undoButton) undoButton->Activate(canUndo);
        if (redoButton) redoButton->Activate(canRedo);
    };
    history.onOptionRestored = [this](FacePart part, int64_t option) {
        // Tested at call time, so the receiver may be set after Awake.
        if (onOptionRestored) onOptionRestored(part, option);
    };
    if (undoButton) {
        undoButton->RemoveListeners();
        undoButton->SetListener([this] { Undo(); });
        undoButton->Activate(false);
    }
    if (redoButton) {
        redoButton->RemoveListeners();
        redoButton->SetListener([this] { Redo(); });
        redoButton->Activate(false);
    }
}

void FaceBuilderHistory::Undo() {
    FaceWeights* face = faceBuilderController ? faceBuilderController->GetCurrentFace() : nullptr;
    if (face && history.CanUndo()) history.Undo(*face, FaceBuilderController::currentConfig());
}

void FaceBuilderHistory::Redo() {
    FaceWeights* face = faceBuilderController ? faceBuilderController->GetCurrentFace() : nullptr;
    if (face && history.CanRedo()) history.Redo(*face, FaceBuilderController::currentConfig());
}

}  // namespace Velmorant::Avatars
