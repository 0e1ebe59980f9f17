#pragma once
// The builder's camera: hangs under a pivot at the head's origin, orbits it while a drag that began on
// the "MBArrows" object lasts (snapping back near 0), zooms by pinch during that drag and by buttons,
// moves to the stored side views or the fixed front view, and renders the square preview picture.

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture2d.h"
#include "engine/math/quaternion.h"

namespace Sticker3D {
class GridController;
}

namespace MaskBuilder {

// A camera placement: world position and Euler angles in degrees (0-360 when taken from a transform).
struct CameraTransformData {
    engine::Vector3 Position;
    engine::Vector3 Rotation;
    CameraTransformData() = default;
    CameraTransformData(float x, float y, float z, float rx, float ry, float rz) : Position{x, y, z}, Rotation{rx, ry, rz} {}
    explicit CameraTransformData(const engine::Transform& t);
};

class MaskBuilderCameraController : public engine::Component {
public:
    static constexpr float kFrontDistance = 0.43f;
    static constexpr float kZoomStep = 0.1f;
    // The first one created; later ones do not replace it.
    static MaskBuilderCameraController* Instance() { return instance_; }

    engine::Ref<engine::Camera> mbCamera;
    engine::Ref<engine::Transform> cameraParent;  // the orbit pivot, at the head's origin
    engine::Ref<Sticker3D::GridController> gridC;  // the floor grid, paused for the preview
    float pinchSpeed = 1;     // world units per inch of pinch
    float moveSpeed = 1;
    float rotationSpeed = 1;  // degrees per inch of horizontal travel
    engine::Vector3 minPosition{-0.3f, -0.3f, -1.5f};
    engine::Vector3 maxPosition{0.3f, 0.3f, 0.35f};
    CameraTransformData rightPosition{1, 0, 0, 0, -90, 0};
    CameraTransformData leftPosition{-1, 0, 0, 0, 90, 0};
    float positionChangeTime = 0.5f;  // seconds per world unit of travel
    float autoSnapTheshold = 5;       // degrees

    bool swipeStarted = false;
    float currRotation = 0;  // the orbit, -90..90 degrees

    // The front view: stops a running move, pivot and camera unturned, x 0, the height kept, z -0.43.
    void SetFrontPosition(bool inTime);
    void SetLeftPosition(bool inTime) { MoveCameraToTransform(leftPosition, inTime); }
    void SetRightPosition(bool inTime) { MoveCameraToTransform(rightPosition, inTime); }
    // At once, or animated over (distance x positionChangeTime) seconds.
    void MoveCameraToTransform(const CameraTransformData& target, bool inTime);
    void FitFaceModelToScreen();
    // The save form's view: local (0, minPosition.y, -0.55).
    void ResetScale();
    void ResetRotation();
    void ZoomIn() { Zoom(kZoomStep); }
    void ZoomOut() { Zoom(-kZoomStep); }
    // Slides the camera along its own right and up axes; not at all when any axis would leave the box.
    void Move(float dx, float dy);
    void ResetOffset() {}
    void PauseTouchesHandlers();
    void RestartTouchesHandlers();
    // The camera's picture of the head, side x side (the caller owns it); none without a camera.
    engine::Texture2D* CreatePreviewTexture(int side);

    // Gesture handlers (positions in pixels, travel in inches).
    void SwipeStart(engine::Vector2 position);
    void SwipeRotate(engine::Vector2 delta);
    void SwipeEnd();
    void Pinching(float change);

    bool moving() const { return moveRoutine_.running(); }
    bool zooming() const { return zoomRoutine_.running(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string typeName() const override { return "MaskBuilderCameraController"; }

private:
    void OpenMaskBuilderHandler(engine::Texture*);
    void MaskBuilderCloseHandler(const std::string&);
    void Zoom(float step);
    void StopMove();
    engine::Routine MoveRoutine(CameraTransformData target);
    engine::Routine ZoomRoutine(float startZ, float targetZ);

    static inline MaskBuilderCameraController* instance_ = nullptr;
    engine::RoutineHandle moveRoutine_, zoomRoutine_;
    bool touchesSubscribed_ = false;
};

}  // namespace MaskBuilder
