#pragma once
// The three-ring rotation gizmo around the object in hand. It only picks the axis: a touch on a
// ring picks it, and a touch that picks another ring than before blocks rotation until the finger
// lifts. Its owner places, shows and hides it, reads the axis and the block and turns the object.
// A first-use hint shows on the first three showings ("tip-rotation"); the gizmo keeps its size on
// screen.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "engine/gui/graphic.h"
#include "engine/math/bounds.h"
#include "engine/math/vector.h"

class rotationObjectCtrl : public engine::Component {
public:
    static constexpr const char* kTipKey = "tip-rotation";
    static constexpr int kTipShowings = 3;
    static constexpr double kTipSeconds = 15;
    static constexpr float kRayLength = 200;

    // Scene settings: the handles (colliders on "axis"), their rings, the hint.
    engine::Ref<engine::GameObject> x, y, z;
    engine::Ref<engine::Renderer> xv, yv, zv;
    engine::Ref<engine::GameObject> tip;
    float initialScale = 0.03f;

    int layerM = 0;
    bool axisPicked = false;
    int pickedAxis = 0;  // 0 X, 1 Y, 2 Z
    bool rotationBlock = false;
    engine::Ref<engine::Camera> cam;
    engine::Vector2 lastPos;

    void activateControll(engine::Camera* camera);
    int getPickedAxis() const { return axisPicked ? pickedAxis : -1; }
    bool isAxisPicked() const { return axisPicked; }
    bool IsRotationBlocked() const { return rotationBlock; }
    void activateAxis(int axis);
    void deactivateAll();
    void activateAll();
    void HideTips();
    engine::Bounds calculateBounds() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<rotationObjectCtrl>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "rotationObjectCtrl"; }

private:
    void Paint(const engine::Ref<engine::Renderer>& ring, const engine::Color& colour);
    engine::Routine HideTipLater();
    engine::RoutineHandle waitingC;
};

// A move or rotate button's colour switch.
class moveRotateBtn : public engine::Component {
public:
    engine::Ref<engine::Graphic> img;
    engine::Color inactive{0, 0, 0, 0.39f};
    engine::Color active{0.133f, 0.26f, 0.776f, 0.39f};

    void changeState(bool on);
    std::unique_ptr<Component> Clone() const override { return CloneAs<moveRotateBtn>(); }
    std::string typeName() const override { return "moveRotateBtn"; }
};
