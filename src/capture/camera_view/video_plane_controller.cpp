#include "capture/camera_view/video_plane_controller.h"

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"

void VideoPlaneController::LateUpdate() {
    if (!tracker) return;
    int angle = tracker->GetPreviewFinaleAngle();
    bool sideways = angle == 90 || angle == 270;
    float mirror = tracker->NeedApplyMirroring() ? -1.0f : 1.0f;
    // A quarter turn swaps which side of the picture covers the plane's width.
    float w = sideways ? planeHeight : planeWidth, h = sideways ? planeWidth : planeHeight;
    transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, static_cast<float>(-angle)));
    transform().SetLocalScale({w * mirror, h, 1});
}
