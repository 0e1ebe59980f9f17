#pragma once
// On the composing camera's pivot: a horizontal finger move that starts in the middle band of the
// screen turns the camera about the avatar, at most 90 degrees either way.

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace Velmorant::Avatars {

class AvatarCameraPivotController : public engine::Component {
public:
    float RotationSpeed = 50;  // degrees per inch of finger travel
    float yRotation = 0;       // degrees
    bool rotationStarted = false;

    void ResetCamera();
    void FingerMoveStarted(engine::Vector2 position);  // pixels
    void FingerMoveEnded();
    void MoveFinger(engine::Vector2 movement);  // inches

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<AvatarCameraPivotController>(); }
    std::string typeName() const override { return "AvatarCameraPivotController"; }
};

}  // namespace Velmorant::Avatars
