/*
 * Drives the mask builder's camera: fixed views, timed moves, zoom, panning, orbiting and square
 * preview pictures. The builder's open event straightens the view and subscribes the touch
 * handlers; closing, disabling or destroying the controller unsubscribes them. Orbiting turns the
 * pivot cameraParent by currRotation, while the other movements write the camera's own transform.
 * A swipe that starts on the arrows object sets swipeStarted, and both rotation and pinching
 * depend on that flag.
 */
#include "maskbuilder/camera/mask_builder_camera_controller.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/gfx/render_texture.h"
#include "engine/gui/event_system.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "maskbuilder/host/mask_builder_controller.h"
#include "ui/input/global_events.h"
#include "sticker3d/grid_controller.h"

namespace MaskBuilder {
namespace {
using engine::Quaternion;
using engine::Vector3;

// fmod keeps the sign of its input, so negative remainders are lifted by a full turn: 370 gives
// 10, -30 gives 330.
float Normalized360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360 : d;
}
}  // namespace

CameraTransformData::CameraTransformData(const engine::Transform& t) : Position(t.position()) {
    const Vector3 e = t.rotation().eulerAngles();
    Rotation = {Normalized360(e.x), Normalized360(e.y), Normalized360(e.z)};
}

void MaskBuilderCameraController::Awake() {
    // The first controller to wake keeps the instance; OnDestroy clears it only for that one, so
    // destroying a second controller leaves it in place.
    if (!instance_) instance_ = this;
}

void MaskBuilderCameraController::OnDestroy() {
    PauseTouchesHandlers();
    if (instance_ == this) instance_ = nullptr;
}

void MaskBuilderCameraController::OnEnable() {
    MaskBuilderController::OnOpenMaskBuilder.Create().AddUnique(this, &MaskBuilderCameraController::OpenMaskBuilderHandler);
    MaskBuilderController::OnCloseMaskBuilder.Create().AddUnique(this, &MaskBuilderCameraController::MaskBuilderCloseHandler);
    ResetRotation();
}

void MaskBuilderCameraController::OnDisable() {
    // get() is used here instead of Create(), so disabling does not make an event just to leave
    // it.
    if (auto* e = MaskBuilderController::OnOpenMaskBuilder.get()) e->Remove(this, &MaskBuilderCameraController::OpenMaskBuilderHandler);
    if (auto* e = MaskBuilderController::OnCloseMaskBuilder.get()) e->Remove(this, &MaskBuilderCameraController::MaskBuilderCloseHandler);
    PauseTouchesHandlers();
    // Once the handlers are removed no SwipeEnd arrives, so a swipe in progress must be ended here
    // or it would still count as started later.
    swipeStarted = false;
}

void MaskBuilderCameraController::OpenMaskBuilderHandler(engine::Texture*) {
    ResetRotation();
    SetFrontPosition(true);
    RestartTouchesHandlers();
}

void MaskBuilderCameraController::MaskBuilderCloseHandler(const std::string&) {
    PauseTouchesHandlers();
    swipeStarted = false;
}

void MaskBuilderCameraController::RestartTouchesHandlers() {
    auto* events = GlobalEvents::Instance();
    // Without GlobalEvents the flag stays false, so a later call can still subscribe.
    if (!events || touchesSubscribed_) return;
    events->Pinching.AddUnique(this, &MaskBuilderCameraController::Pinching);
    events->MoveFinger.AddUnique(this, &MaskBuilderCameraController::SwipeRotate);
    events->FingerMoveStarted.AddUnique(this, &MaskBuilderCameraController::SwipeStart);
    events->FingerMoveEnded.AddUnique(this, &MaskBuilderCameraController::SwipeEnd);
    touchesSubscribed_ = true;
}

void MaskBuilderCameraController::PauseTouchesHandlers() {
    touchesSubscribed_ = false;
    auto* events = GlobalEvents::Instance();
    if (!events) return;
    events->Pinching.Remove(this, &MaskBuilderCameraController::Pinching);
    events->MoveFinger.Remove(this, &MaskBuilderCameraController::SwipeRotate);
    events->FingerMoveStarted.Remove(this, &MaskBuilderCameraController::SwipeStart);
    events->FingerMoveEnded.Remove(this, &MaskBuilderCameraController::SwipeEnd);
}

// ---- views ----

void MaskBuilderCameraController::StopMove() {
    if (moveRoutine_.running()) StopRoutine(moveRoutine_);
    moveRoutine_ = {};
}

void MaskBuilderCameraController::SetFrontPosition(bool) {
    // A running move would overwrite this view on its next frame, so it is stopped first. The
    // pivot is straightened before the world pose is written, because turning it afterwards would
    // carry along a camera placed under it. The height is kept, and the bool argument has no
    // effect.
    StopMove();
    ResetRotation();
    engine::Camera* camera = mbCamera.get();
    if (!camera) return;
    auto& t = camera->transform();
    t.SetRotation(Quaternion::identity);
    t.SetPosition({0, t.position().y, -kFrontDistance});
}

void MaskBuilderCameraController::MoveCameraToTransform(const CameraTransformData& target, bool inTime) {
    StopMove();
    engine::Camera* camera = mbCamera.get();
    if (!camera) return;
    // With inTime true the camera jumps to the target; with false it glides. An inactive object
    // also jumps, as it cannot run the routine.
    if (inTime || !gameObject().activeInHierarchy()) {
        camera->transform().SetPositionAndRotation(target.Position, Quaternion::Euler(target.Rotation));
        return;
    }
    moveRoutine_ = StartRoutine(MoveRoutine(target));
}

// The target is taken by value because the routine outlives the call that started it. The caller
// has already checked the camera; the loop checks it again each frame in case it is destroyed on
// the way.
engine::Routine MaskBuilderCameraController::MoveRoutine(CameraTransformData target) {
    engine::Ref<engine::Camera> camera = mbCamera;
    const Vector3 startPosition = camera->transform().position();
    const Quaternion startRotation = camera->transform().rotation();
    const Quaternion endRotation = Quaternion::Euler(target.Rotation);
    // positionChangeTime is seconds per unit of distance: 0.5 units at 2 gives a 1 s move, a
    // quarter done after 0.25 s. With no distance to cover, t is 1 and a pure rotation is applied
    // at once.
    const double travel = static_cast<double>(Vector3::Distance(startPosition, target.Position)) * positionChangeTime;
    const double startTime = engine::Time::time();
    while (camera) {
        const double t = travel > 0 ? (engine::Time::time() - startTime) / travel : 1;
        if (t >= 1) {
            camera->transform().SetPositionAndRotation(target.Position, endRotation);
            co_return;
        }
        const float f = engine::Mathf::Clamp01(static_cast<float>(t));
        camera->transform().SetPositionAndRotation(Vector3::Lerp(startPosition, target.Position, f),
                                                   Quaternion::Slerp(startRotation, endRotation, f));
        co_await engine::NextFrame{};
    }
}

void MaskBuilderCameraController::FitFaceModelToScreen() {
    if (auto* camera = mbCamera.get()) camera->transform().SetPosition({0, -0.036f, -0.7f});
}

void MaskBuilderCameraController::ResetScale() {
    // Uses local coordinates and the same x and y as Pinching, whereas FitFaceModelToScreen sets a
    // world position.
    if (auto* camera = mbCamera.get()) camera->transform().SetLocalPosition({0, minPosition.y, -0.55f});
}

void MaskBuilderCameraController::ResetRotation() {
    // The angle and the pivot are reset together, since SwipeRotate builds the next rotation from
    // currRotation.
    currRotation = 0;
    if (auto* pivot = cameraParent.get()) pivot->SetLocalRotation(Quaternion::identity);
}

// ---- zoom and move ----

void MaskBuilderCameraController::Zoom(float step) {
    engine::Camera* camera = mbCamera.get();
    if (!camera) return;
    const float startZ = camera->transform().localPosition().z;
    // The step counts from where the camera is now, even in mid-zoom. With a z range of -1 to
    // -0.3, a step of 0.4 from -0.5 stops at -0.3.
    const float targetZ = engine::Mathf::Clamp(startZ + step, minPosition.z, maxPosition.z);
    if (zoomRoutine_.running()) StopRoutine(zoomRoutine_);
    zoomRoutine_ = {};
    if (!gameObject().activeInHierarchy()) {
        Vector3 p = camera->transform().localPosition();
        p.z = targetZ;
        camera->transform().SetLocalPosition(p);
        return;
    }
    zoomRoutine_ = StartRoutine(ZoomRoutine(startZ, targetZ));
}

engine::Routine MaskBuilderCameraController::ZoomRoutine(float startZ, float targetZ) {
    engine::Ref<engine::Camera> camera = mbCamera;
    // Half the way on the first frame, then the rest as the remaining time runs out.
    double remaining = 0.1;
    while (camera && remaining >= 0) {
        // The position is read afresh each frame, so x and y changes made during the zoom survive.
        // Going from -0.6 to -0.4, z is -0.5 at first and -0.45 when 0.05 s remain.
        Vector3 p = camera->transform().localPosition();
        p.z = targetZ + engine::Mathf::Clamp01(static_cast<float>(remaining / 0.2)) * (startZ - targetZ);
        camera->transform().SetLocalPosition(p);
        remaining -= engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
}

void MaskBuilderCameraController::Move(float dx, float dy) {
    engine::Camera* camera = mbCamera.get();
    // NaN must be refused here: it compares false with both limits and would pass the range test
    // below.
    if (!camera || !std::isfinite(dx) || !std::isfinite(dy)) return;
    auto& t = camera->transform();
    // The camera moves against the drag, along its own right and up axes, so the picture follows
    // the finger at any orbit angle.
    const Vector3 candidate = t.position() - moveSpeed * (t.right() * dx + t.up() * dy);
    const float c[3] = {candidate.x, candidate.y, candidate.z};
    const float lo[3] = {minPosition.x, minPosition.y, minPosition.z};
    const float hi[3] = {maxPosition.x, maxPosition.y, maxPosition.z};
    // A step that leaves the range on one axis is dropped whole, not clamped, so the camera does
    // not slide along a limit.
    for (int i = 0; i < 3; ++i)
        if (c[i] < lo[i] || c[i] > hi[i]) return;
    t.SetPosition(candidate);
}

// ---- orbit ----

void MaskBuilderCameraController::SwipeStart(engine::Vector2 position) {
    engine::Camera* camera = mbCamera.get();
    // The interface rule: more than one interface element under the finger (the canvas backdrop is one).
    if (!camera || engine::RaycastGraphics(position).size() > 1) return;
    // Screen pixels become viewport fractions: x = 540 on a 1080-wide screen is 0.5.
    const engine::Ray ray = camera->ViewportPointToRay(Vector3{position.x / static_cast<float>(engine::Screen::width()),
                                                               position.y / static_cast<float>(engine::Screen::height()), 0});
    engine::RaycastHit hit;
    // Only layers this camera draws are tested, and the hit object must be the arrows themselves,
    // so a collider in front of them blocks the swipe.
    if (!engine::Physics::Raycast(ray, hit, engine::Mathf::Infinity, camera->cullingMask) || !hit.collider) return;
    engine::GameObject& hitObject = hit.collider->gameObject();
    if (hitObject.name() != "MBArrows") return;
    if (auto* animator = hitObject.GetComponent<engine::Animator>()) animator->SetTrigger("Ping");
    swipeStarted = true;
}

void MaskBuilderCameraController::SwipeRotate(engine::Vector2 delta) {
    if (!swipeStarted || !std::isfinite(delta.x)) return;
    // Movement past 90 degrees is discarded: 80 plus 20 gives 90, and a swipe back takes effect at
    // once.
    currRotation = engine::Mathf::Clamp(currRotation + rotationSpeed * delta.x, -90.0f, 90.0f);
    if (auto* pivot = cameraParent.get()) pivot->SetLocalRotation(Quaternion::Euler(0, currRotation, 0));
}

void MaskBuilderCameraController::SwipeEnd() {
    swipeStarted = false;
    // Both comparisons are strict: with a threshold of 10, an angle of 9.9 snaps back to the front
    // and 10 stays.
    if (-autoSnapTheshold < currRotation && currRotation < autoSnapTheshold) ResetRotation();
}

void MaskBuilderCameraController::Pinching(float change) {
    engine::Camera* camera = mbCamera.get();
    if (!swipeStarted || !camera || !std::isfinite(change)) return;
    const float z = engine::Mathf::Clamp(camera->transform().localPosition().z + pinchSpeed * change, minPosition.z, maxPosition.z);
    camera->transform().SetLocalPosition({0, minPosition.y, z});
}

// ---- preview ----

engine::Texture2D* MaskBuilderCameraController::CreatePreviewTexture(int side) {
    engine::Camera* camera = mbCamera.get();
    if (!camera || side < 1) return nullptr;
    // The floor grid is an aid of the view, never part of the mask's pictures.
    Sticker3D::GridOverlay* lines = gridC ? gridC->existingOverlay() : nullptr;
    // Remembered before the calls below, which may change it, so the overlay can be put back as it
    // was.
    const bool linesShown = lines && lines->isEnabled;
    if (auto* grid = gridC.get()) grid->StopPreview();
    if (lines) lines->Stop();
    engine::RenderTexture* target = engine::RenderTexture::GetTemporary(side, side, 24);
    if (!target) {
        if (lines) lines->isEnabled = linesShown;
        return nullptr;
    }
    // The earlier target is restored straight after the render, so the camera goes on drawing
    // where it did before.
    engine::Ref<engine::RenderTexture> before = camera->targetTexture;
    camera->targetTexture = engine::Ref<engine::RenderTexture>(*target);
    camera->Render();
    camera->targetTexture = before;
    auto& picture = engine::AssetStore::Create<engine::Texture2D>(side, side);
    // The pixels are copied out before the temporary target is released, as it may then be reused.
    // The new picture is the caller's; no reference to it is kept here.
    picture.LoadRawTextureData(target->GetRawTextureData());
    picture.Apply();
    engine::RenderTexture::ReleaseTemporary(target);
    engine::Log::Info("Recorded Preview Texture - " + std::to_string(side) + "x" + std::to_string(side));
    if (auto* grid = gridC.get()) {
        grid->StartPreview(nullptr);
        grid->updateGrid();
    }
    // Comes after the grid restart so that the remembered state wins: an overlay that was off
    // before the picture stays off.
    if (lines) lines->isEnabled = linesShown;
    return &picture;
}

}  // namespace MaskBuilder
