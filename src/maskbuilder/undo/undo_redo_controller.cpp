/*
 * Decides what the next press of undo or redo does by a binding for each button: step through the
 * stored states of curTexture, or run a custom step supplied by the caller. ShowUndoRedoButtons
 * sets the starting bindings, and the four step methods rebind the buttons as they run. They end
 * in SetButtonStatesByTextureState, which derives the look from the layer and the two custom
 * flags.
 */
#include "maskbuilder/undo/undo_redo_controller.h"

#include "engine/core/game_object.h"
#include "ui/input/global_events.h"
#include "ui/tips/undo_tip.h"

namespace MaskBuilder {

void UndoRedoBtn::MakeActive(bool active, const engine::Color& activeColor, const engine::Color& inactiveColor) {
    if (_button) _button->SetInteractable(active);
    if (_image) _image->color = active ? activeColor : inactiveColor;
}

void UndoRedoController::Start() {
    // The click handlers stay attached; a change of step alters the binding and leaves onClick
    // alone.
    if (undoBtn && undoBtn->_button) undoBtn->_button->onClick.Add(this, &UndoRedoController::PressUndo);
    if (redoBtn && redoBtn->_button) redoBtn->_button->onClick.Add(this, &UndoRedoController::PressRedo);
}

void UndoRedoController::OnDestroy() {
    // silentUndo is static and outlives this controller, so its handler is taken off here; get()
    // is tested because the event is created at the first showing.
    if (auto* e = silentUndo.get()) e->Remove(this, &UndoRedoController::UndoWithoutNotify);
    if (auto* events = GlobalEvents::Instance()) events->FingerMoveEnded.Remove(this, &UndoRedoController::Refresh);
}

// With the binding None, as after HideButtons, a press does nothing.
void UndoRedoController::PressUndo() {
    if (undoBinding_ == Binding::UndoTexture) UndoTexture();
    else if (undoBinding_ == Binding::CustomUndo) CustomUndo();
}

void UndoRedoController::PressRedo() {
    if (redoBinding_ == Binding::RedoTexture) RedoTexture();
    else if (redoBinding_ == Binding::CustomRedo) CustomRedo();
}

void UndoRedoController::ShowUndoRedoButtons(engine::PaintableTexture* layer, std::function<void()> undo,
                                             std::function<void()> redo) {
    customUndo = std::move(undo);
    customRedo = std::move(redo);
    // Subscribed once, however often the buttons are shown. HideButtons leaves this in place, so
    // silent undo also works while they are hidden.
    if (!subscribedSilent_) {
        silentUndo.Create().Add(this, &UndoRedoController::UndoWithoutNotify);
        subscribedSilent_ = true;
    }
    curTexture = layer;
    for (auto* button : {undoBtn.get(), redoBtn.get()})
        if (button) button->gameObject().SetActive(true);
    // The custom step is offered first; its flag keeps the undo button active even over a layer
    // with nothing to undo.
    if (customUndo) {
        undoBinding_ = Binding::CustomUndo;
        customUndoNext = true;
        customRedoNext = false;
    } else {
        undoBinding_ = Binding::UndoTexture;
        customUndoNext = customRedoNext = false;
    }
    // Redo starts on the layer even if a custom redo was given; that one becomes next after
    // CustomUndo, or when a layer redo uses up the last state.
    redoBinding_ = Binding::RedoTexture;
    SetButtonStatesByTextureState();
    // Repeated showings keep one subscription.
    if (auto* events = GlobalEvents::Instance()) events->FingerMoveEnded.AddUnique(this, &UndoRedoController::Refresh);
}

void UndoRedoController::HideButtons() {
    // curTexture and the custom steps are kept; the cleared bindings are what stops presses.
    undoBinding_ = redoBinding_ = Binding::None;
    for (auto* button : {undoBtn.get(), redoBtn.get()})
        if (button) button->gameObject().SetActive(false);
    if (auto* events = GlobalEvents::Instance()) events->FingerMoveEnded.Remove(this, &UndoRedoController::Refresh);
}

void UndoRedoController::SetButtonStatesByTextureState() {
    engine::PaintableTexture* layer = curTexture.get();
    // Without a layer the buttons are disabled and hidden, even if custom steps were supplied.
    if (!layer) {
        if (undoBtn) undoBtn->MakeActive(false, activeColor, inactiveColor);
        if (redoBtn) redoBtn->MakeActive(false, activeColor, inactiveColor);
        HideButtons();
        return;
    }
    if (layer->CanUndo() && uTip) uTip->ShowTip();
    if (undoBtn) undoBtn->MakeActive(layer->CanUndo() || customUndoNext, activeColor, inactiveColor);
    if (redoBtn) redoBtn->MakeActive(layer->CanRedo() || customRedoNext, activeColor, inactiveColor);
}

void UndoRedoController::UndoTexture() {
    if (engine::PaintableTexture* layer = curTexture.get()) {
        layer->Undo();
        undoActionMade.RaiseIfExists();
        // When the layer runs out, the custom step comes next: with two undoable states, the
        // second press empties the layer and the third runs customUndo.
        if (!layer->CanUndo() && customUndo) {
            customUndoNext = true;
            undoBinding_ = Binding::CustomUndo;
        }
    }
    redoBinding_ = Binding::RedoTexture;
    SetButtonStatesByTextureState();
}

// Afterwards undo moves on to the layer's states, while redo offers the custom redo, if there is
// one, to reverse this step. undoActionMade is not raised, as no layer state was undone.
void UndoRedoController::CustomUndo() {
    if (customUndo) customUndo();
    customUndoNext = false;
    undoBinding_ = Binding::UndoTexture;
    if (customRedo) {
        customRedoNext = true;
        redoBinding_ = Binding::CustomRedo;
    }
    SetButtonStatesByTextureState();
}

void UndoRedoController::RedoTexture() {
    if (engine::PaintableTexture* layer = curTexture.get()) {
        layer->Redo();
        // Redoing the last layer state puts the custom redo next; until then redo stays on the
        // layer.
        if (!layer->CanRedo() && customRedo) {
            customRedoNext = true;
            redoBinding_ = Binding::CustomRedo;
        }
    }
    undoBinding_ = Binding::UndoTexture;
    SetButtonStatesByTextureState();
}

void UndoRedoController::CustomRedo() {
    if (customRedo) customRedo();
    customRedoNext = false;
    redoBinding_ = Binding::RedoTexture;
    // The step just redone becomes the next one to undo, ahead of the layer's states.
    if (customUndo) {
        customUndoNext = true;
        undoBinding_ = Binding::CustomUndo;
    }
    SetButtonStatesByTextureState();
}

// Works on the layer passed in, which need not be curTexture. Bindings and button looks stay as
// they are until the next refresh.
void UndoRedoController::UndoWithoutNotify(engine::PaintableTexture* layer) {
    if (layer && layer->CanUndo()) layer->Undo();
}

}  // namespace MaskBuilder
