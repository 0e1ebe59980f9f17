// The touch side of ObjectPlacingIn2DManager: picking a placed object up again, and moving,
// turning and scaling the object in hand by the gesture events.

#include <cmath>
#include <string>

#include "arworld/object_placing_in_2d_manager.h"
#include "arworld/object_placing_in_2d_ui_controller.h"
#include "arworld/screen_pointer.h"
#include "backend/sticker_loading_tool.h"
#include "ui/layout/orientation_notifier.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "ui/input/global_events.h"
#include "hub/mode_hub.h"

using ObjectPlacing2D::PlacingIn2DTransformMode;
using Orientation = FaceTracker::VisageDeviceOrientation;

// The source of the events is kept in gestures_ while subscribed, so the handlers come off the
// same object they were added to, whatever Instance() returns by then. Every Add needs its Remove
// in the other branch.
void ObjectPlacingIn2DManager::Subscribe(bool on) {
    if (on == subscribed_) return;  // each placing listens once
    if (on) gestures_ = GlobalEvents::Instance();
    GlobalEvents* g = gestures_.get();
    using M = ObjectPlacingIn2DManager;
    if (g && on) {
        g->MoveFinger.Add(this, &M::MoveFingerHandler);
        g->FingerMoveStarted.Add(this, &M::MoveStart);
        g->FingerMoveEnded.Add(this, &M::MoveEnd);
        g->Rotating.Add(this, &M::RotateHandler);
        g->FreeRotation.Add(this, &M::FreeRotationH);
        g->Pinching.Add(this, &M::PinchHandler);
        g->enterRotationMode.Add(this, &M::ShowRotation);
        g->enterMoveMode.Add(this, &M::HideRotation);
        g->enterAnimationMode.Add(this, &M::AnimationPickingMode);
        g->DoubleSwipeStarted.Add(this, &M::DoubleSwipeEdge);
        g->DoubleSwipeEnded.Add(this, &M::DoubleSwipeEdge);
        g->DoubleSwipe.Add(this, &M::DStH);
    } else if (g) {
        g->MoveFinger.Remove(this, &M::MoveFingerHandler);
        g->FingerMoveStarted.Remove(this, &M::MoveStart);
        g->FingerMoveEnded.Remove(this, &M::MoveEnd);
        g->Rotating.Remove(this, &M::RotateHandler);
        g->FreeRotation.Remove(this, &M::FreeRotationH);
        g->Pinching.Remove(this, &M::PinchHandler);
        g->enterRotationMode.Remove(this, &M::ShowRotation);
        g->enterMoveMode.Remove(this, &M::HideRotation);
        g->enterAnimationMode.Remove(this, &M::AnimationPickingMode);
        g->DoubleSwipeStarted.Remove(this, &M::DoubleSwipeEdge);
        g->DoubleSwipeEnded.Remove(this, &M::DoubleSwipeEdge);
        g->DoubleSwipe.Remove(this, &M::DStH);
    }
    if (!on) gestures_ = nullptr;
    subscribed_ = on;
}

engine::GameObject* ObjectPlacingIn2DManager::PickObject(engine::Vector2 screen) const {
    engine::Camera* camera = CameraInUse();
    if (!camera || !objectsParent) return nullptr;
    const int mask = engine::LayerMask::GetMask({"ARObject"});
    const engine::Collider* found = nullptr;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(ARTracking::ScreenRay(*camera, screen), hit, engine::Mathf::Infinity, mask)) {
        found = hit.collider.get();
    } else {
        // When the ray hits nothing, a sphere of radius 0 at the touched point, at the camera's
        // own depth, finds the colliders that contain that point. An object the camera stands
        // inside can be picked this way, and the first collider returned wins.
        const engine::Vector2 v = ARTracking::ScreenToViewport(screen);
        auto touching = engine::Physics::OverlapSphere(camera->ViewportToWorldPoint({v.x, v.y, 0}), 0, mask);
        if (!touching.empty()) found = touching.front();
    }
    if (!found) return nullptr;
    // The object directly under the parent that holds what was hit.
    for (engine::Transform* t = &found->transform(); t; t = t->parent())
        if (t->parent() == objectsParent.get()) return &t->gameObject();
    // What was hit does not hang under objectsParent, so it is not one of the placed objects.
    return nullptr;
}

// Update calls this only with nothing in hand. One touch over the interface is enough to reject
// the tap, even if it is not the primary one; the pointer is tested separately because a mouse
// gives a position without any touch.
void ObjectPlacingIn2DManager::TapTest() {
    const auto pointer = ARTracking::PrimaryPointer::Current();
    if (!pointer.down || RecordingLock.get()) return;
    for (const auto& touch : engine::Input::touches())
        if (ARTracking::OverInterface(touch.position)) return;
    if (ARTracking::OverInterface(pointer.position)) return;
    engine::GameObject* picked = PickObject(pointer.position);
    if (!picked) return;
    engine::Log::Info("Flat placement: picked " + picked->name());
    // An object is either in the list or in hand. PlaceGo appends it again when it is put down, so
    // leaving it here would list it twice; references to destroyed objects are dropped in the same
    // pass.
    std::erase_if(objects, [picked](const auto& r) { return !r || r.get() == picked; });
    StartPlacingGo(picked);
}

// A drag is judged by where its first touch begins: one that starts over the interface stays
// blocked until MoveEnd, even after the finger has left the interface.
void ObjectPlacingIn2DManager::MoveStart(engine::Vector2) {
    if (engine::Input::touchCount() > 0 && ARTracking::OverInterface(engine::Input::GetTouch(0).position))
        moveRotateBlocked = true;
}

void ObjectPlacingIn2DManager::MoveEnd() {
    moveRotateBlocked = false;
    if (placingGo) engine::Log::Info("Flat placement: in hand " + PoseText());
}

// The axis gizmo follows the position only; its rotation is kept in step by the handlers that turn
// the object.
void ObjectPlacingIn2DManager::Transformed(float minSize, float maxSize) {
    Refit(minSize, maxSize);
    if (rotationAxis && placingGo) rotationAxis->transform().SetPosition(placingGo->transform().position());
}

// The first case that applies takes the drag: turning about a picked axis, lift mode, a face
// session, and last the transform mode of the UI. Each of the first three returns, so the UI mode
// matters only when none of them holds.
void ObjectPlacingIn2DManager::MoveFingerHandler(engine::Vector2 d) {
    if (RecordingLock.get() || !placingGo) return;
    // A drag along the bottom of the screen, where the controls are, leaves the object.
    if (engine::Input::touchCount() > 0 &&
        engine::Input::GetTouch(0).position.y < static_cast<float>(engine::Screen::height()) / 5)
        return;
    if (moveRotateBlocked) return;
    auto& t = placingGo->transform();
    if (moveMode == 1) {
        if (!rotationAxis || !rotationAxis->isAxisPicked() || rotationAxis->IsRotationBlocked()) return;
        // Only the horizontal part of the drag counts, whichever axis is picked: d.x = 0.1 turns
        // 10 degrees about x, or -10 about y or z. Object and gizmo get the same turn so that they
        // stay aligned.
        engine::Vector3 turn;
        switch (rotationAxis->getPickedAxis()) {
            case 0: turn = {100 * d.x, 0, 0}; break;
            case 1: turn = {0, -100 * d.x, 0}; break;
            case 2: turn = {0, 0, -100 * d.x}; break;
            default: return;
        }
        t.Rotate(turn);
        rotationAxis->transform().Rotate(turn);
        Refit(0.1f, 2);
        return;
    }
    if (liftMode) {
        t.SetPosition(t.position() + engine::Vector3{0, 0, d.y / 20});
        Refit(0.1f, 2);
        return;
    }
    if (ARFaceSession()) {
        // The drag is taken along the camera's own axes, so the object moves across the picture
        // whichever way the camera points.
        if (arCamera) t.SetPosition(t.position() + arCamera->transform().TransformVector({d.x, d.y, 0}) / 6);
        Transformed(0.1f, 2);
        return;
    }
    // Without a UI controller drags move the object in the XY plane. The range test has to come
    // first, or a bad value would pass for one of the rotate modes and be ignored without a log
    // line.
    const auto mode = Ui() ? Ui()->CurrMode() : PlacingIn2DTransformMode::XYSpacePlace;
    if (static_cast<int>(mode) < 0 || static_cast<int>(mode) > 4) {
        engine::Log::Error("Flat placement: transform mode " + std::to_string(static_cast<int>(mode)) +
                           " is out of range; the drag is ignored");
        return;
    }
    if (mode != PlacingIn2DTransformMode::XYSpacePlace && mode != PlacingIn2DTransformMode::XZSpacePlace) return;
    const float cameraZ = objectsCamera ? objectsCamera->transform().position().z : 0;
    // The step grows with the depth between camera and object, so a far object keeps up with the
    // finger. With the camera at z 0, the object at z 0.6 and defaultPlacingScale.z at 0.3, the
    // factor on positioningSpeedXY is 2.
    const float s = positioningSpeedXY * std::abs(cameraZ - t.position().z) / defaultPlacingScale.z;
    const float sz = positioningSpeedZ;
    const OrientationNotifier* notifier = OrientationNotifier::Instance();
    const Orientation o = notifier ? notifier->CurrOrientation : Orientation::Portrait;
    engine::Vector3 delta;
    if (mode == PlacingIn2DTransformMode::XYSpacePlace) {
        // In landscape the drag is turned by 90 degrees: a drag of (1, 0) becomes (0, s) in
        // LandscapeLeft and (0, -s) in LandscapeRight. PortraitUpsideDown is handled like
        // Portrait.
        delta = o == Orientation::LandscapeLeft    ? engine::Vector3{-d.y * s, d.x * s, 0}
                : o == Orientation::LandscapeRight ? engine::Vector3{d.y * s, -d.x * s, 0}
                                                   : engine::Vector3{d.x * s, d.y * s, 0};
    } else {
        delta = o == Orientation::LandscapeLeft    ? engine::Vector3{-d.y * sz, 0, d.x * s}
                : o == Orientation::LandscapeRight ? engine::Vector3{d.y * sz, 0, -d.x * s}
                                                   : engine::Vector3{d.x * s, 0, d.y * sz};
    }
    engine::Vector3 p = t.position() + delta;
    // The limits hold in the XY mode too, where the drag itself leaves z alone: an object that
    // lift mode or DStH took past a limit comes back to it on the next drag here.
    if (p.z < MinZPLacingPosition) p.z = MinZPLacingPosition;
    if (p.z > MaxZPLacingPosition) p.z = MaxZPLacingPosition;
    t.SetPosition(p);
    Transformed(0.1f, 2);
}

// The two place modes ignore the twist, since drags serve them; the three rotate modes each turn
// about one axis, z with the opposite sign to x and y.
void ObjectPlacingIn2DManager::RotateHandler(float angle) {
    if (RecordingLock.get() || !placingGo) return;
    const auto mode = Ui() ? Ui()->CurrMode() : PlacingIn2DTransformMode::XYSpacePlace;
    const float a = rotationSpeed * angle;
    engine::Vector3 euler;
    switch (mode) {
        case PlacingIn2DTransformMode::XYSpacePlace:
        case PlacingIn2DTransformMode::XZSpacePlace: return;
        case PlacingIn2DTransformMode::XSpaceRotate: euler = {-a, 0, 0}; break;
        case PlacingIn2DTransformMode::YSpaceRotate: euler = {0, -a, 0}; break;
        case PlacingIn2DTransformMode::ZSpaceRotate: euler = {0, 0, a}; break;
        default:
            engine::Log::Error("Flat placement: transform mode " + std::to_string(static_cast<int>(mode)) +
                               " is out of range; the turn is ignored");
            return;
    }
    auto& t = placingGo->transform();
    // Multiplying on the right turns the object about its own axes, not the world's.
    t.SetRotation(t.rotation() * engine::Quaternion::Euler(euler));
}

void ObjectPlacingIn2DManager::FreeRotationH(engine::Vector3 v) {
    if (!placingGo) return;
    placingGo->transform().Rotate(-v);
    if (rotationAxis) rotationAxis->transform().Rotate(-v);
    Refit(0.1f, 2);
}

void ObjectPlacingIn2DManager::PinchHandler(float change) {
    if (RecordingLock.get() || !placingGo) return;
    const ModeHub* modes = ModeHub::Instance.get();
    // The pinch adds to the scale and does not multiply it: k = 0.05 takes 0.3 to 0.35 and 1.0 to
    // 1.05. The front camera makes the same pinch count 1.2 times.
    const float k = scalingSpeed * change * (modes && modes->IsFrontCamera() ? 1.2f : 1);
    auto& t = placingGo->transform();
    t.SetLocalScale(t.localScale() + engine::Vector3::one * k);
    Refit(0.1f, 5);
    // The limits are judged by x alone, and hitting one sets all three axes to it, so an uneven
    // scale becomes even there.
    const engine::Vector3 s = t.localScale();
    if (s.x < MinScale)
        t.SetLocalScale(engine::Vector3::one * MinScale);
    else if (s.x > MaxScale)
        t.SetLocalScale(engine::Vector3::one * MaxScale);
}

void ObjectPlacingIn2DManager::DStH(engine::Vector2 d) {
    if (!placingGo) return;
    auto& t = placingGo->transform();
    // Depth moves along the world's z axis: d.y = 100 gives 0.1.
    t.SetPosition(t.position() + engine::Vector3{0, 0, d.y / 1000});
    Refit(0.1f, 2);
}

// Lift mode latches: once a ray within 100 units hits the "lift" layer it stays on, even if the
// pointer slides off the handle, until no touch and no mouse button is held.
void ObjectPlacingIn2DManager::RaycastForLiftClick() {
    const bool held = engine::Input::touchCount() > 0 || engine::Input::GetMouseButton(0);
    if (!held) {
        liftMode = false;
        return;
    }
    if (!objectsCamera) return;
    const auto pointer = ARTracking::PrimaryPointer::Current();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(ARTracking::ScreenRay(*objectsCamera, pointer.position), hit, 100,
                                 engine::LayerMask::GetMask({"lift"})))
        liftMode = true;
}

// Uses the same signs as RotateHandler, but the caller names the axis, so the UI mode plays no
// part. An axis outside 0 to 2 does nothing.
void ObjectPlacingIn2DManager::Rotation(float change, int axis) {
    if (!placingGo) return;
    auto& t = placingGo->transform();
    switch (axis) {
        case 0: t.Rotate({-rotationSpeed * change, 0, 0}); break;
        case 1: t.Rotate({0, -rotationSpeed * change, 0}); break;
        case 2: t.Rotate({0, 0, rotationSpeed * change}); break;
        default: break;
    }
}
