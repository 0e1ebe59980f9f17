/*
 * Turns presses on the object editor's buttons into calls of the callbacks the editor last
 * supplied, and colours the icons to match. The toggle does not change its own state on a click:
 * the callback decides and the editor reports back through Activate. The mode switch recolours its
 * icons first and then runs the action.
 */
#include "maskbuilder/objects/editor_controls.h"

#include "engine/core/game_object.h"

namespace MaskBuilder {

void MirroringButtonStateController::Start() {
    engine::Ref<MirroringButtonStateController> self(this);
    if (auto* b = button.get())
        b->onClick.Add([self] {
            if (auto* c = self.get()) c->ButtonClicked();
        }, this);
}

void MirroringButtonStateController::ButtonClicked() {
    if (buttonClicked) buttonClicked();
}

void MirroringButtonStateController::Activate(bool on) {
    state = on;
    if (auto* i = icon.get()) i->color = on ? active : inactive;
}

void msakLayerModelMoveRotateSwitch::OnEnable() {
    engine::Ref<msakLayerModelMoveRotateSwitch> self(this);
    // The listener id doubles as a flag: 0 means not bound, so enabling twice adds no second
    // listener to a button.
    auto bind = [&](const engine::Ref<engine::Button>& button, void (msakLayerModelMoveRotateSwitch::*method)(),
                    engine::ListenerId& id) {
        if (auto* b = button.get(); b && id == 0)
            id = b->onClick.Add([self, method] {
                if (auto* s = self.get()) (s->*method)();
            });
    };
    bind(moveBtn, &msakLayerModelMoveRotateSwitch::ActivateMovement, move_);
    bind(rotateBtn, &msakLayerModelMoveRotateSwitch::ActivateRotation, rotate_);
    bind(resetaAnchor, &msakLayerModelMoveRotateSwitch::ResetPopup, reset_);
}

void msakLayerModelMoveRotateSwitch::OnDisable() {
    auto unbind = [](const engine::Ref<engine::Button>& button, engine::ListenerId& id) {
        if (auto* b = button.get(); b && id != 0) b->onClick.Remove(id);
        // The id is cleared even when the button is gone, so that the next OnEnable can bind
        // again.
        id = 0;
    };
    unbind(moveBtn, move_);
    unbind(rotateBtn, rotate_);
    unbind(resetaAnchor, reset_);
}

void msakLayerModelMoveRotateSwitch::ActivateMovement() {
    if (auto* i = mIcon.get()) i->color = activeColor;
    if (auto* i = rIcon.get()) i->color = inactiveColor;
    if (moveAction) moveAction();
}

void msakLayerModelMoveRotateSwitch::ActivateRotation() {
    if (auto* i = mIcon.get()) i->color = inactiveColor;
    if (auto* i = rIcon.get()) i->color = activeColor;
    if (rotateAction) rotateAction();
}

void msakLayerModelMoveRotateSwitch::ResetPopup() {
    if (resetAction) resetAction();
}

void msakLayerModelMoveRotateSwitch::Show(std::function<void()> move, std::function<void()> rotate,
                                          std::function<void()> reset) {
    moveAction = std::move(move);
    rotateAction = std::move(rotate);
    resetAction = std::move(reset);
    gameObject().SetActive(true);
    // The callbacks must be stored before this call, which runs the move action at once and so
    // puts the editor itself into move mode.
    ActivateMovement();
}

void msakLayerModelMoveRotateSwitch::Hide() {
    // This still calls the stored move action, so the editor leaves rotate mode before the switch
    // disappears.
    ActivateMovement();
    gameObject().SetActive(false);
}

}  // namespace MaskBuilder
