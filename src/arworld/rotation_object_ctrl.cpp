/*
 * Keeps the picked axis, the rotation block and the first-use hint in step with the pointer.
 * OnEnable resets the pick to Y and may start the hint; Update then sizes the gizmo by its camera
 * distance and casts a ray for each new press. A press that hits a handle goes through
 * activateAxis for the colours and HideTips for the hint, which the timer routine also ends with.
 * Update does nothing until activateControll has given a camera. The object itself is not turned
 * here: the pick and the block are state for the owner to read.
 */
#include "arworld/rotation_object_ctrl.h"

#include "arworld/screen_pointer.h"
#include "engine/core/clone_map.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "ui/tips/rotation_panel_tips.h"

namespace {
const engine::Color kDimmed{0, 0, 0, 0.3f};
const engine::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Looks at the target, then turns half round about its own up axis, so its front faces it.
void FaceTowards(engine::Transform& t, const engine::Vector3& target) {
    t.LookAt(target, engine::Vector3::up);
    t.Rotate({0, 180, 0});
}
}  // namespace

void rotationObjectCtrl::Awake() {
    if (layerM == 0) layerM = engine::LayerMask::GetMask({"axis"});  // a scene may give its own
    // Practically invisible at first: the real size needs a camera distance, which only Update
    // has.
    transform().SetLocalScale(engine::Vector3::one * (1.0f / 10000));
}

void rotationObjectCtrl::activateControll(engine::Camera* camera) {
    cam = camera;
    engine::Log::Info(std::string("Rotation tip set camera: ") + (camera ? camera->gameObject().name() : "null"));
}

void rotationObjectCtrl::OnEnable() {
    // Each showing starts on Y, whatever axis was picked before.
    pickedAxis = 1;
    axisPicked = true;
    activateAxis(1);
    const bool known = engine::Prefs::HasKey(kTipKey);
    const int shown = engine::Prefs::GetInt(kTipKey, 0);
    // The stored number counts past showings: a missing key stores 1, the next two showings store
    // 2 and 3, and the fourth finds 3 and only hides the hint.
    if (known && shown >= kTipShowings) {
        if (tip) tip->SetActive(false);
        RotationPanelTips::HideRotationTips.RaiseIfExists();
        return;
    }
    engine::Prefs::SetInt(kTipKey, known ? shown + 1 : 1);
    if (tip) tip->SetActive(true);
    RotationPanelTips::ShowRotationTips.RaiseIfExists();
    // An older timer still running would hide the newly shown hint too early.
    if (waitingC) StopRoutine(waitingC);
    waitingC = StartRoutine(HideTipLater());
}

void rotationObjectCtrl::OnDisable() {
    StopAllRoutines();
    waitingC = {};
    HideTips();
}

engine::Routine rotationObjectCtrl::HideTipLater() {
    co_await engine::WaitForSeconds(kTipSeconds);
    // The handle is cleared before HideTips, which would otherwise stop the very routine that is
    // calling it.
    waitingC = {};
    HideTips();
}

void rotationObjectCtrl::HideTips() {
    RotationPanelTips::HideRotationTips.RaiseIfExists();
    if (tip) tip->SetActive(false);
    if (waitingC) StopRoutine(waitingC);
    waitingC = {};
}

void rotationObjectCtrl::Update() {
    if (!cam) return;
    const engine::Vector3 eye = cam->transform().position();
    if (tip && tip->activeInHierarchy()) FaceTowards(tip->transform(), eye);
    const float d = engine::Vector3::Distance(eye, transform().position());
    // Scale grows in step with distance, so the size on screen stays even: with initialScale 0.03
    // and a distance of 2 it is 0.06, or 0.042 under "ObjectsCamera". At 0.002 or nearer the last
    // scale stays, so it never shrinks to zero.
    if (d > 0.002f) {
        const float k = cam->gameObject().name() == "ObjectsCamera" ? 0.7f : 1.0f;
        transform().SetLocalScale(engine::Vector3::one * (initialScale * d * k));
    }
    const auto pointer = ARTracking::PrimaryPointer::Current();
    if (pointer.down) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(ARTracking::ScreenRay(*cam, pointer.position), hit, kRayLength, layerM)) {
            engine::GameObject* handle = &hit.collider->gameObject();
            const engine::GameObject* handles[] = {x.get(), y.get(), z.get()};
            for (int axis = 0; axis < 3; ++axis) {
                if (handle != handles[axis]) continue;
                axisPicked = true;
                lastPos = pointer.position;
                // Compared before pickedAxis is overwritten. With Y picked, a press on the X
                // handle blocks rotation and stores 0; after the release, another press on X finds
                // the same axis and sets no block.
                if (pickedAxis != axis) rotationBlock = true;
                pickedAxis = axis;
            }
            activateAxis(pickedAxis);
            HideTips();
        }
    }
    if (pointer.up) rotationBlock = false;
}

void rotationObjectCtrl::Paint(const engine::Ref<engine::Renderer>& ring, const engine::Color& colour) {
    if (!ring) return;
    if (auto* m = ring->material()) m->SetColor(colour);
}

void rotationObjectCtrl::deactivateAll() {
    Paint(xv, kDimmed);
    Paint(yv, kDimmed);
    Paint(zv, kDimmed);
}

void rotationObjectCtrl::activateAxis(int axis) {
    deactivateAll();
    // Any value other than 0 or 1 lights the Z ring.
    if (axis == 0)
        Paint(xv, kRed);
    else if (axis == 1)
        Paint(yv, kGreen);
    else
        Paint(zv, kBlue);
}

void rotationObjectCtrl::activateAll() {
    Paint(xv, kRed);
    Paint(yv, kGreen);
    Paint(zv, kBlue);
}

engine::Bounds rotationObjectCtrl::calculateBounds() const {
    // Starts as a zero-size box at the gizmo's own position, so that point is always inside the
    // result, and is the whole result when there are no renderers.
    engine::Bounds b(transform().position(), engine::Vector3::zero);
    for (auto* r : gameObject().GetComponentsInChildren<engine::Renderer>(true)) b.Encapsulate(r->bounds());
    return b;
}

void rotationObjectCtrl::Remap(const engine::CloneMap& map) {
    map.Remap(x);
    map.Remap(y);
    map.Remap(z);
    map.Remap(xv);
    map.Remap(yv);
    map.Remap(zv);
    map.Remap(tip);
    map.Remap(cam);
}

void moveRotateBtn::changeState(bool on) {
    if (img) img->color = on ? active : inactive;
}
