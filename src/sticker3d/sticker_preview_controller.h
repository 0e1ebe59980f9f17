#pragma once
// The preview camera of the 3D-sticker scene: frames the model whenever its scale, offset or
// orientation changes (gliding there in cameraMovenentTime), keeps a model larger than 2 m
// (with a 1.5 margin) down to that size, and lets the user orbit, move and push the camera.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/gfx/camera.h"
#include "engine/math/vector.h"

namespace Sticker3D {

struct StickerData;
class GridController;

class StickerPreviewController : public engine::Component {
public:
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Transform> cameraParent;
    engine::Ref<GridController> grid;  // updated after each glide, when set
    float rotateSpeed = 1;
    StickerData* stickerData = nullptr;
    bool isRotationEnabled = false;
    bool isScaling = false;
    float cameraMovenentTime = 0.3f;

    // Moves the framing to the record: the three subscriptions of the previous record are removed.
    void StartPreview(StickerData* data);
    // Unsubscribes and forgets the record.
    void StopPreview();
    void SetFrontPreview();
    void blockResize() { isScaling = true; }
    void enableResize();
    void EnableRotation() { isRotationEnabled = true; }
    void DisableRotation() { isRotationEnabled = false; }
    void EnablePreviewMovement();
    void DisablePreviewMovement();
    void RotateCamera(engine::Vector2 change);
    void MoveCamera(engine::Vector2 change);
    void PinchCamera(float change);
    // Where a glide to the target ends: y raised to at least 0.03.
    static engine::Vector3 GlideTarget(engine::Vector3 target);
    // The camera distance for a framed box side d at the vertical field of view, in 0.05..10.
    static float FramingDistance(float d, float fieldOfView);

    void OnDestroy() override { Unsubscribe(); }
    std::unique_ptr<Component> Clone() const override { return CloneAs<StickerPreviewController>(); }
    std::string typeName() const override { return "StickerPreviewController"; }

private:
    void Unsubscribe();
    void OnScale() { SetFrontPreview(); }
    void OnMoved(engine::Vector3) { SetFrontPreview(); }
    engine::Routine Glide(engine::Vector3 target);

    engine::RoutineHandle cameraMovement;
    engine::ListenerId scaleId_ = 0, offsetId_ = 0, orientationId_ = 0;
    bool framing_ = false;  // inside SetFrontPreview: a nested notice frames but does not rescale
};

}  // namespace Sticker3D
