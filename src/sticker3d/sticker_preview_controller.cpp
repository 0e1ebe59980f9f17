/*
 * Follows one sticker record with a camera: each scale, offset or orientation notice ends in
 * SetFrontPreview, which measures the model's box and starts a Glide to a distance that shows it
 * whole. StartPreview and StopPreview bracket the life of the subscriptions. Framing changes only
 * the camera's position, while RotateCamera turns the parent instead. Finger and pinch input move
 * the camera directly, without the limits that framing applies.
 */
#include "sticker3d/sticker_preview_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/time.h"
#include "ui/input/global_events.h"
#include "sticker3d/grid_controller.h"
#include "backend/store/sticker_data.h"

namespace Sticker3D {

void StickerPreviewController::Unsubscribe() {
    if (!stickerData) return;
    stickerData->OnScaleChanged.Remove(scaleId_);
    stickerData->OnOffsetChanged.Remove(offsetId_);
    stickerData->OnOrientationChanged.Remove(orientationId_);
    scaleId_ = offsetId_ = orientationId_ = 0;
}

void StickerPreviewController::StartPreview(StickerData* data) {
    // Runs before the pointer changes and while the previous record is still alive, because it
    // removes the ids from that record's events.
    Unsubscribe();
    stickerData = data;
    if (data) {
        scaleId_ = data->OnScaleChanged.Add([this] { OnScale(); }, this);
        offsetId_ = data->OnOffsetChanged.Add([this](engine::Vector3 v) { OnMoved(v); }, this);
        orientationId_ = data->OnOrientationChanged.Add([this](engine::Vector3 v) { OnMoved(v); }, this);
    }
    SetFrontPreview();
}

void StickerPreviewController::StopPreview() {
    Unsubscribe();
    stickerData = nullptr;
    isRotationEnabled = false;
}

void StickerPreviewController::enableResize() {
    isScaling = false;
    SetFrontPreview();
}

// Half of d reaches from the box centre to its front face; the second term is the distance at
// which that face fills the view. With d = 2 and a 60 degree view: 1 + 2 / (2 * 0.577) = 2.73.
float StickerPreviewController::FramingDistance(float d, float fieldOfView) {
    const float half = fieldOfView * 0.5f * std::numbers::pi_v<float> / 180;
    return std::clamp(d / 2 + d / (2 * std::tan(half)), 0.05f, 10.0f);
}

engine::Vector3 StickerPreviewController::GlideTarget(engine::Vector3 target) {
    target.y = std::max(target.y, 0.03f);
    return target;
}

void StickerPreviewController::SetFrontPreview() {
    if (isScaling || !stickerData || !camera) return;
    engine::Bounds box = stickerData->GetBoundingBox();
    box.extents = box.extents * 1.5f;
    float d = std::max({box.size().x, box.size().y, box.size().z});
    // A box side of 4 gives d = 6 with the margin, so the scale is multiplied by 2 / 6. framing_
    // is set around Scale because its notice can come back here through OnScale.
    if (d > 2 && !framing_) {
        framing_ = true;
        stickerData->Scale(stickerData->scale * (2 / d));
        framing_ = false;
        box = stickerData->GetBoundingBox();
        box.extents = box.extents * 1.5f;
        d = std::max({box.size().x, box.size().y, box.size().z});
    }
    if (!std::isfinite(d)) return;
    const float distance = FramingDistance(d, camera->fieldOfView);
    // Two glides at once would both write the camera position.
    StopRoutine(cameraMovement);
    cameraMovement = StartRoutine(Glide(box.center - camera->transform().forward() * distance));
}

engine::Routine StickerPreviewController::Glide(engine::Vector3 target) {
    target = GlideTarget(target);
    engine::Transform& tr = camera->transform();
    const engine::Vector3 start = tr.position();
    float left = cameraMovenentTime;
    while (left > 0) {
        // t is the share of the way still left: 1 at the start, 0.5 after 0.15 s of 0.3. A
        // duration of 0 skips the loop and jumps.
        const float t = std::clamp(left / cameraMovenentTime, 0.0f, 1.0f);
        tr.SetPosition(target + (start - target) * t);
        left -= static_cast<float>(engine::Time::deltaTime());
        co_await engine::NextFrame{};
    }
    // The loop's last step still has t above 0, so the exact target is set here.
    tr.SetPosition(target);
    if (grid) grid->updateGrid();
}

void StickerPreviewController::EnablePreviewMovement() {
    if (auto* events = GlobalEvents::Instance()) events->MoveFinger.AddUnique(this, &StickerPreviewController::MoveCamera);
}

void StickerPreviewController::DisablePreviewMovement() {
    if (auto* events = GlobalEvents::Instance()) events->MoveFinger.Remove(this, &StickerPreviewController::MoveCamera);
}

void StickerPreviewController::RotateCamera(engine::Vector2 change) {
    if (!isRotationEnabled || !cameraParent || !std::isfinite(change.x)) return;
    cameraParent->Rotate({0, change.x * rotateSpeed, 0}, false);
}

void StickerPreviewController::MoveCamera(engine::Vector2 change) {
    if (!camera || !std::isfinite(change.x) || !std::isfinite(change.y)) return;
    engine::Transform& tr = camera->transform();
    // Subtracted so that the picture follows the finger: a change to the right moves the camera
    // left.
    tr.SetPosition(tr.position() - tr.right() * change.x - tr.up() * change.y);
}

void StickerPreviewController::PinchCamera(float change) {
    if (!camera || !std::isfinite(change)) return;
    engine::Transform& tr = camera->transform();
    tr.SetPosition(tr.position() + tr.forward() * change);
}

}  // namespace Sticker3D
