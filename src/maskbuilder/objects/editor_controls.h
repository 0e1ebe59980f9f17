#pragma once
// The object editor's controls. MirroringButtonStateController is a toggle button (mirror, auto-snap)
// whose icon colour shows its state; the editor sets the state, a click calls the current callback.
// msakLayerModelMoveRotateSwitch is the move / rotate / reset-anchor switch: the icon of the active
// mode is lit, and the editor starts in move mode whenever it shows or hides.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/math/color.h"

namespace MaskBuilder {

class MirroringButtonStateController : public engine::Component {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Button> button;
    engine::Color active{1, 1, 1, 1}, inactive{1, 1, 1, 0.4f};
    std::function<void()> buttonClicked;
    bool state = false;

    void SetupMirroring(std::function<void()> onClick) { buttonClicked = std::move(onClick); }
    void Activate(bool on);
    bool IsActive() const { return state; }

    void Start() override;
    std::string typeName() const override { return "MirroringButtonStateController"; }

private:
    void ButtonClicked();
};

class msakLayerModelMoveRotateSwitch : public engine::Component {
public:
    engine::Ref<engine::Button> moveBtn, rotateBtn, resetaAnchor;
    engine::Ref<engine::Image> mIcon, rIcon;
    engine::Color activeColor{1, 1, 1, 1}, inactiveColor{1, 1, 1, 0.4f};
    std::function<void()> moveAction, rotateAction, resetAction;

    void ActivateMovement();
    void ActivateRotation();
    void ResetPopup();
    void ResetState() { ActivateMovement(); }
    // Shown with the editor's actions, in move mode.
    void Show(std::function<void()> move, std::function<void()> rotate, std::function<void()> reset);
    // Back to move mode, then hidden.
    void Hide();

    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "msakLayerModelMoveRotateSwitch"; }

private:
    engine::ListenerId move_ = 0, rotate_ = 0, reset_ = 0;
};

}  // namespace MaskBuilder
