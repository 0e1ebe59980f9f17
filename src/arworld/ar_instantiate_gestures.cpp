// The touch side of ARInstantiateController: picking, sliding, lifting, turning and scaling the
// object in hand, the move/rotate and animation modes, the environment-edit screen and the
// developer switches.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "arworld/avatar_hand_over.h"
#include "arworld/ar_instantiate_controller.h"
#include "arworld/ar_objects_data.h"
#include "arworld/animation/animation_picker_controller.h"
#include "arworld/animation/clip_in_place.h"
#include "arworld/animation/model_controll_button.h"
#include "arworld/screen_pointer.h"
#include "backend/sticker_loading_tool.h"
#include "engine/anim/animation.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/gui/event_system.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "hub/complex_recording_controller.h"
#include "ui/input/global_events.h"
#include "hub/debug_events.h"
#include "hub/side_panel_hub.h"

using ARTracking::PlanesStateManager;
using ARTracking::OverInterface;
using CRC = ComplexRecordingController;

namespace {
// Does nothing for a null object, so callers can pass Gizmo(), Lift() or an unset scene reference
// without testing it first.
void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// Null both when the reference is unset and when its object carries no button, so one test at the
// call covers both.
engine::Button* ButtonOf(const engine::Ref<engine::GameObject>& go) {
    return go ? go->GetComponent<engine::Button>() : nullptr;
}
}  // namespace

// The recogniser is stored when subscribing, and unsubscribing goes through that stored reference.
// The handlers therefore come off the instance they were added to, even if
// GlobalEvents::Instance() would by then give another or none. The animation button is handled
// separately and is wired even when there is no recogniser.
void ARInstantiateController::SubscribeGestures(bool on) {
    if (on) gestures_ = GlobalEvents::Instance();
    if (GlobalEvents* gestures = gestures_.get()) {
        if (on) {
            gestures->Pinching.Add(this, &ARInstantiateController::PinchHandler);
            gestures->FingerMoveStarted.Add(this, &ARInstantiateController::MoveStart);
            gestures->FingerMoveEnded.Add(this, &ARInstantiateController::MoveEnd);
            gestures->MoveFinger.Add(this, &ARInstantiateController::moveHandler);
        } else {
            gestures->Pinching.Remove(this, &ARInstantiateController::PinchHandler);
            gestures->FingerMoveStarted.Remove(this, &ARInstantiateController::MoveStart);
            gestures->FingerMoveEnded.Remove(this, &ARInstantiateController::MoveEnd);
            gestures->MoveFinger.Remove(this, &ARInstantiateController::moveHandler);
        }
    }
    // Dropped only after the removals above, which still need it.
    if (!on) gestures_ = nullptr;
    if (on) {
        if (auto* b = ButtonOf(animationButton)) b->onClick.Add(this, &ARInstantiateController::ShowAnimationsPanel);
    } else {
        if (auto* b = ButtonOf(animationButton)) b->onClick.Remove(this, &ARInstantiateController::ShowAnimationsPanel);
    }
}

// Tries a ray that sees only the ARObject layer, then falls back to an overlap test. Returns null
// without a camera, without a hit, or when the collider hit belongs to no ARObjectController.
engine::GameObject* ARInstantiateController::PickObject(engine::Vector2 screen) const {
    if (!arCamera) return nullptr;
    const int mask = engine::LayerMask::GetMask({"ARObject"});
    const engine::Ray ray = ARTracking::ScreenRay(*arCamera, screen);
    const engine::Collider* found = nullptr;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(ray, hit, engine::Mathf::Infinity, mask)) {
        found = hit.collider.get();
    } else {
        const engine::Vector2 v = ARTracking::ScreenToViewport(screen);
        // A zero-radius sphere at depth zero finds a collider that already encloses that point, as
        // when the camera stands inside a large object and the ray reports no hit.
        auto touching = engine::Physics::OverlapSphere(arCamera->ViewportToWorldPoint({v.x, v.y, 0}), 0, mask);
        if (!touching.empty()) found = touching.front();
    }
    if (!found) return nullptr;
    // Colliders may sit on child parts, so the search goes up to the object holding the record.
    // That is the object which callers compare with placingGO and look up in placedObjects.
    auto* record = found->gameObject().GetComponentInParent<Velmorant::ARObjectController>();
    return record ? &record->gameObject() : nullptr;
}

// Acts on the frame a single touch begins off the interface. With empty hands it picks an object
// up; otherwise it only chooses what the following drag does, through objectHeld or liftMode, or
// repositions the object at once. moveHandler reads those flags later.
void ARInstantiateController::TapTest() {
    const auto& touches = engine::Input::touches();
    if (touches.size() == 1 && touches[0].phase == engine::TouchPhase::Began && !OverInterface(touches[0].position)) {
        const engine::Vector2 at = touches[0].position;
        if (!placingGO) {
            if (!RecordingLock.get() && ARTracking::ComposerIdle()) {
                if (engine::GameObject* picked = PickObject(at)) {
                    engine::Log::Info("Obj name: " + picked->name());
                    // Taken off the placed list before it becomes the object in hand, since that
                    // list is for objects already put down.
                    std::erase_if(placedObjects, [picked](const auto& r) { return r.get() == picked; });
                    StartPlacingGO(picked, false);
                    if (placeObjBtn) placeObjBtn->SetInteractable(true);
                }
            }
        } else if (PickObject(at) == placingGO.get()) {
            // placingGO is set in this branch, so a touch that hits nothing, for which PickObject
            // gives null, can't match it.
            objectHeld = true;
        } else {
            engine::RaycastHit hit;
            if (arCamera && engine::Physics::Raycast(ARTracking::ScreenRay(*arCamera, at), hit, engine::Mathf::Infinity,
                                                     engine::LayerMask::GetMask({"lift"})))
                liftMode = true;
            else if (modeMove)
                RaycastAndPositionObject(ARTracking::ScreenToViewport(at));
        }
    }
    // Both flags last for one touch. If they stayed set, the next drag would move the object even
    // when it began elsewhere.
    if (!touches.empty() && touches[0].phase == engine::TouchPhase::Ended) objectHeld = liftMode = false;
}

// The passed position is not used; the first current touch decides. The block lasts until MoveEnd,
// so a drag begun over the interface stays ignored after it slides off. It holds back moveHandler
// but not PinchHandler.
void ARInstantiateController::MoveStart(engine::Vector2) {
    const auto& touches = engine::Input::touches();
    if (!touches.empty() && OverInterface(touches[0].position)) moveRotateBlocked = true;
}

void ARInstantiateController::MoveEnd() {
    moveRotateBlocked = false;
    if (placingGO) engine::Log::Info("AR placement: " + placingGO->name() + " in hand " + PoseText(*placingGO));
}

void ARInstantiateController::moveHandler(engine::Vector2 delta) {
    if (RecordingLock.get() || !placingGO || moveRotateBlocked) return;
    auto& t = placingGO->transform();
    if (modeMove) {
        if (objectHeld && arCamera) {
            // Turns the drag by the camera's heading so the object follows the finger as seen on
            // screen, at a fifth of a unit per inch. At yaw 0 an upward inch adds 0.2 to z; at yaw
            // 90 it adds 0.2 to x. Height stays unchanged.
            const float yaw = arCamera->transform().eulerAngles().y * engine::Mathf::Deg2Rad;
            const float c = std::cos(yaw), s = std::sin(yaw);
            engine::Vector3 p = t.position();
            p.x += (delta.x * c + delta.y * s) / 5;
            p.z += (delta.y * c - delta.x * s) / 5;
            t.SetPosition(p);
        } else if (liftMode) {
            t.SetPosition(t.position() + engine::Vector3{0, delta.y / 5, 0});
        } else {
            return;
        }
        // Reached only after a slide or a lift, because a drag that holds neither returns above.
        RefitBounds(0.1f, 5);
        return;
    }
    if (!rotationAxis || !rotationAxis->isAxisPicked() || rotationAxis->IsRotationBlocked()) return;
    engine::Vector3 turn;
    switch (rotationAxis->getPickedAxis()) {
        // Only the horizontal part of the drag turns the object: 0.5 inch to the right gives 50
        // about axis 0, and -50 about axis 1 or 2.
        case 0: turn = {100 * delta.x, 0, 0}; break;
        case 1: turn = {0, -100 * delta.x, 0}; break;
        case 2: turn = {0, 0, -100 * delta.x}; break;
        default: return;
    }
    t.Rotate(turn);
    // The gizmo gets the same turn as the object, since changeMode aligns the two only on entering
    // rotate mode.
    rotationAxis->transform().Rotate(turn);
    RefitBounds(0.1f, 2);
}

void ARInstantiateController::PinchHandler(float change) {
    if (RecordingLock.get() || !placingGO || !modeMove || !arCamera) return;
    auto& t = placingGO->transform();
    const float d = engine::Vector3::Distance(t.position(), arCamera->transform().position());
    // Scaling speeds up with distance but never falls below the rate at 1. A pinch of 0.1 adds
    // 0.15 to each component at distance 0.5, and 0.3 at distance 2.
    const float k = d < 1 ? 1.5f : 1.5f * d;
    engine::Vector3 s = t.localScale() + engine::Vector3::one * (k * change);
    // The x component decides: once it leaves the limits, all three are set to that limit and the
    // scale becomes uniform.
    if (s.x < MinModelSize)
        s = engine::Vector3::one * MinModelSize;
    else if (s.x > MaxModelSize)
        s = engine::Vector3::one * MaxModelSize;
    // Every component within the limits too, so that none flattens or turns the model inside out.
    for (float* c : {&s.x, &s.y, &s.z}) *c = std::clamp(*c, MinModelSize, MaxModelSize);
    t.SetLocalScale(s);
    RefitBounds(0.1f, 5);
    SetActive(Gizmo(), false);
    if (auto* record = placingGO->GetComponent<Velmorant::ARObjectController>()) record->ScaleManualyChanged();
}

// Outside animation mode this flips modeMove. In animation mode the comparison yields modeMove
// itself, so the first press returns to the mode that was active before the clips were shown.
void ARInstantiateController::toggleMode() { changeMode(modeMove != !animationMode); }

void ARInstantiateController::changeMode(bool newMode) {
    if (animationMode) {
        // Undoes the visualize mode that SetAnimationPickingMode gave the planes.
        if (arCamera && planeStateManager) planeStateManager->SetPlanesMode(PlanesStateManager::ARMode::edit);
        animationMode = false;
    }
    modeMove = newMode;
    ShowModeOnButtons(modeMove, !modeMove);
    engine::GameObject* gizmo = Gizmo();
    if (modeMove) {
        SetActive(gizmo, false);
        // Only beside a shown object: nothing in hand, or one still looking for a surface, has no box.
        if (placingGO && !isLookingForSurfaceTextShowing) SetActive(Lift(), true);
        return;
    }
    SetActive(gizmo, true);
    SetActive(Lift(), false);
    if (gizmo && placingGO) {
        gizmo->transform().SetPosition(placingGO->transform().position());
        gizmo->transform().SetRotation(placingGO->transform().localRotation());
    }
}

void ARInstantiateController::ShowModeOnButtons(bool moveLit, bool rotateLit) {
    for (auto [button, lit] : {std::pair{moveB.get(), moveLit}, std::pair{rotateB.get(), rotateLit}})
        if (auto* look = button ? button->GetComponent<ModelControllButton>() : nullptr) look->Activate(lit);
}

void ARInstantiateController::SetUIState(int animCount) {
    // A single clip leaves nothing to choose, so the button appears from two clips up.
    if (animationButton) animationButton->SetActive(animCount > 1);
}

void ARInstantiateController::ShowAnimationsPanel() {
    SetAnimationPickingMode();
    AnimationPickerController::ShowAnimationPanel.RaiseIfExists();
}

void ARInstantiateController::SetAnimationPickingMode() {
    // modeMove is left as it was, because toggleMode relies on it to come back.
    animationMode = true;
    ShowModeOnButtons(false, false);
    SetActive(Gizmo(), false);
    SetActive(Lift(), false);
    if (arCamera && planeStateManager) planeStateManager->SetPlanesMode(PlanesStateManager::ARMode::visualize);
}

void ARInstantiateController::ChangeAnimation(const std::string& name) {
    if (placingGO) ARTracking::PlayClipInPlace(*placingGO, name);
}

void ARInstantiateController::ShowAvatarAnimationsPanel() { SetActive(slidersPanel.get(), true); }

void ARInstantiateController::DEBUG_ToggleVisability() {
    // Cycles 0, 1, 2 and back to 0, and advances even without a camera. State 0 uses withPlanes.
    debugCurrVisability = debugCurrVisability + 1 >= 3 ? 0 : debugCurrVisability + 1;
    if (!arCamera) return;
    arCamera->cullingMask = debugCurrVisability == 1 ? withPlanesRedOnly
                            : debugCurrVisability == 2 ? withPlanesBlueOnly
                                                       : withPlanes;
}

void ARInstantiateController::DEBUG_ChangeDistande(float newD) {
    // The argument is in hundredths of a metre: 25 is stored as 0.25.
    planeDistance = newD / 100;
    engine::Log::Info("PlaneDistance : " + ShortestNumber(planeDistance));
}
