#pragma once
// Turns each frame's raw touches into the gestures of the items edited on the screen: a tap and a
// one-finger move (instance events), and two-finger pinch, rotation and move (static events).
// Distances are inches (pixels / screen dpi), positions screen pixels, angles degrees (positive
// clockwise). One-finger touches over interface on the layer "UIdontCapturing" are ignored when the
// scene has a layer raycaster.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/input.h"
#include "engine/math/vector.h"

class GraphicRaycasterLayer;

namespace GameInput {

class MobileInputManager : public engine::Component {
public:
    static constexpr float MinTouchMoveDifference = 0.05f;  // inches
    // Two fingers closer than this move; farther apart they rotate.
    static constexpr float RotateMinDistance = 0.7f;  // inches

    // The scene's manager, found or created on an object named "MobileInputManager".
    static MobileInputManager* Instance();

    engine::Event<engine::Vector3> OnTouch;  // a lone touch ended without moving: x, y, 0
    engine::Event<engine::Vector2> OnMove;   // the lone touch's movement this frame, pixels
    static inline engine::StaticEvent<> OnStartPinch{true};
    static inline engine::StaticEvent<float> Pinching{true};  // distance change, inches
    static inline engine::StaticEvent<> OnEndPinch{true};
    static inline engine::StaticEvent<> OnStartRotating{true};
    static inline engine::StaticEvent<engine::Vector2> TwoFingersMove{true};  // inches
    static inline engine::StaticEvent<float> Rotating{true};                  // degrees
    static inline engine::StaticEvent<> OnEndRotating{true};

    void Start() override;
    void Update() override { CheckMobileInputs(); }
    void CheckMobileInputs();

    bool isTouchMoved() const { return isTouchMoved_; }
    int topFingerId() const { return topFingerId_; }
    int bottomFingerId() const { return bottomFingedId_; }

    // A copy starts without listeners.
    std::unique_ptr<engine::Component> Clone() const override;
    std::string typeName() const override { return "MobileInputManager"; }

private:
    void OneTouch(const engine::Touch& touch);
    void TwoTouches(const engine::Touch& a, const engine::Touch& b);

    engine::Vector2 startTouchPos_;
    bool isTouchMoved_ = false;
    float pinchStartDistance_ = 0;
    int topFingerId_ = -1;
    int bottomFingedId_ = -1;
    engine::Vector2 startRotateDirection_;
    engine::Vector2 previousPos_;
    int layerDontCapturing_ = -1;
    engine::Ref<GraphicRaycasterLayer> graphicRaycasterLayer_;
};

// Signed turn from `from` to `to` in degrees, positive clockwise on a screen whose y grows
// upward; 0 when either has no length.
float SignedTurn(engine::Vector2 from, engine::Vector2 to);

}  // namespace GameInput
