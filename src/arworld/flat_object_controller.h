#pragma once
// On every object that has been in hand on the flat view: keeps it at the same place of the screen
// when the device turns. While the orientation holds, its viewport position is noted each frame; two
// frames after a turn it is moved to the remapped viewport point at the same distance and scaled by
// the change of the camera's field of view.

#include <memory>
#include <string>

#include "ui/layout/orientation_notifier.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/gfx/camera.h"
#include "engine/math/vector.h"

namespace ObjectPlacing2D {

class ObjectController : public engine::Component {
public:
    using Orientation = FaceTracker::VisageDeviceOrientation;

    engine::Ref<engine::Camera> camera;
    Orientation currOrientation = Orientation::Portrait;
    engine::Vector3 viewportPosition;  // x, y in viewport units, z the distance from the camera

    void Initialize(engine::Camera* c) { camera = c; }
    // Where a viewport point noted in one orientation is seen after the turn to another.
    static engine::Vector2 Remap(Orientation from, Orientation to, engine::Vector2 p);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<ObjectController>(); }
    std::string typeName() const override { return "ObjectPlacing2D::ObjectController"; }

private:
    void OrientationChanged(Orientation to);
    engine::Routine Turn(Orientation to);

    engine::Ref<OrientationNotifier> notifier_;
    engine::RoutineHandle turn_;
};

}  // namespace ObjectPlacing2D
