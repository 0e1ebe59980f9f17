/*
 * Polls the touch count once per update and hands a lone touch to OneTouch and a pair to
 * TwoTouches. One-finger handling rests on isTouchMoved_, which decides whether a lifted finger
 * counts as a tap or as the end of a move. Two-finger handling remembers which finger is the top
 * and which the bottom one, and moves its baselines forward after each report, so listeners
 * receive steps since the last report and not totals. One pair can raise pinch and rotation events
 * in the same frame.
 */
#include "ui/input/mobile_input_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/physics/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/per_run.h"
#include "ui/input/graphic_raycaster_layer.h"

namespace GameInput {
namespace {
engine::PerRun<engine::Ref<MobileInputManager>> instance;

bool Began(const engine::Touch& t) { return t.phase == engine::TouchPhase::Began; }
bool Moved(const engine::Touch& t) { return t.phase == engine::TouchPhase::Moved; }
bool Ended(const engine::Touch& t) { return t.phase == engine::TouchPhase::Ended; }
float Inches(float pixels) { return pixels / engine::Screen::dpi(); }
}  // namespace

// The angle comes from the dot product and the sign from the cross product. From (0, 1) to (1, 0)
// the cosine is 0 and the cross term is 1, which gives +90, a clockwise quarter turn. Exactly
// opposite directions give +180, since a cross term of 0 counts as positive.
float SignedTurn(engine::Vector2 from, engine::Vector2 to) {
    const double lengths = std::sqrt(static_cast<double>(from.sqrMagnitude()) * to.sqrMagnitude());
    // Written as a negation so that NaN lengths also return 0 and never reach the division.
    if (!(lengths >= 1e-15)) return 0;
    // Rounding can push the quotient slightly past 1 or -1, where acos would return NaN.
    const double cosine = std::clamp((static_cast<double>(to.x) * from.x + static_cast<double>(to.y) * from.y) /
                                         lengths, -1.0, 1.0);
    const double degrees = std::acos(cosine) * 180.0 / 3.14159265358979323846;
    const double sign = static_cast<double>(to.x) * from.y - static_cast<double>(from.x) * to.y >= 0 ? 1 : -1;
    return static_cast<float>(sign * degrees);
}

// Searches the scene only while the cached reference is empty; a manager already in the scene is
// preferred to a new one.
MobileInputManager* MobileInputManager::Instance() {
    auto& ref = instance.get();
    if (!ref) {
        ref = engine::GameObject::FindObjectOfType<MobileInputManager>();
        if (!ref) ref = &engine::GameObject::Create("MobileInputManager").AddComponent<MobileInputManager>();
    }
    return ref.get();
}

std::unique_ptr<engine::Component> MobileInputManager::Clone() const {
    auto copy = CloneAs<MobileInputManager>();
    auto& m = static_cast<MobileInputManager&>(*copy);
    // Only the instance events need clearing: the pinch and rotation events are static and shared
    // by all managers.
    m.OnTouch.Clear();
    m.OnMove.Clear();
    return copy;
}

void MobileInputManager::Start() {
    layerDontCapturing_ = engine::LayerMask::NameToLayer("UIdontCapturing");
    // Looked up once, so a raycaster added to the scene later is not consulted.
    graphicRaycasterLayer_ = engine::GameObject::FindObjectOfType<GraphicRaycasterLayer>();
}

// With no touch, or with three and more, nothing is raised and the gesture state stays as it was.
void MobileInputManager::CheckMobileInputs() {
    const int count = engine::Input::touchCount();
    if (count == 1) OneTouch(engine::Input::GetTouch(0));
    if (count == 2) TwoTouches(engine::Input::GetTouch(0), engine::Input::GetTouch(1));
}

void MobileInputManager::OneTouch(const engine::Touch& touch) {
    // Without a raycaster there is nothing to leave out.
    if (graphicRaycasterLayer_ && graphicRaycasterLayer_->RaycastLayer(layerDontCapturing_)) return;
    if (Began(touch)) startTouchPos_ = touch.position;
    if (Moved(touch)) {
        // Once the threshold is passed, each further movement is reported however small, until the
        // touch ends. At 200 dpi the 0.05 inch threshold is 10 pixels, so a finger 12 pixels (0.06
        // inch) from its start begins a move.
        if (isTouchMoved_) {
            OnMove.Raise(touch.deltaPosition);
        } else if (Inches((touch.position - startTouchPos_).magnitude()) > MinTouchMoveDifference) {
            isTouchMoved_ = true;
            engine::Log::Info("OnMove");
            // Passes on this frame's movement only; the distance covered below the threshold is
            // not made up for.
            OnMove.Raise(touch.deltaPosition);
        }
    }
    // Must run before the flag is reset below, or a finished move would also count as a tap.
    if (Ended(touch) && !isTouchMoved_) OnTouch.Raise({touch.position.x, touch.position.y, 0});
    // A cancelled touch ends like a lifted one, without the tap.
    if (Ended(touch) || touch.phase == engine::TouchPhase::Canceled) isTouchMoved_ = false;
}

void MobileInputManager::TwoTouches(const engine::Touch& a, const engine::Touch& b) {
    if (Began(a) || Began(b)) {
        OnStartPinch.RaiseIfExists();
        pinchStartDistance_ = Inches((a.position - b.position).magnitude());
    }
    if (Moved(a) || Moved(b)) {
        const float d = Inches((a.position - b.position).magnitude());
        Pinching.RaiseIfExists(d - pinchStartDistance_);
        // Makes the next report relative to this one: fingers going from 2.0 to 2.3 and then 2.2
        // inches apart raise 0.3 and then -0.1.
        pinchStartDistance_ = d;
    }
    if (Ended(a) || Ended(b)) OnEndPinch.RaiseIfExists();

    const engine::Touch* top;
    // The roles are given out by height once and then tied to finger ids. Choosing again each
    // frame would flip the direction between the fingers when they pass each other in height, and
    // report a false half turn.
    if (topFingerId_ == -1) {
        top = a.position.y > b.position.y ? &a : &b;
        topFingerId_ = top->fingerId;
    } else {
        top = a.fingerId == topFingerId_ ? &a : b.fingerId == topFingerId_ ? &b : &a;
    }
    const engine::Touch* bottom;
    if (bottomFingedId_ == -1) {
        bottom = a.position.y < b.position.y ? &a : &b;
        bottomFingedId_ = bottom->fingerId;
    } else {
        bottom = a.fingerId == bottomFingedId_ ? &a : b.fingerId == bottomFingedId_ ? &b : &b;
    }

    if (Began(*top) || Began(*bottom)) {
        startRotateDirection_ = top->position - bottom->position;
        OnStartRotating.RaiseIfExists();
        // Baseline for TwoFingersMove, which follows the first touch alone and not the midpoint of
        // the pair.
        previousPos_ = a.position / engine::Screen::dpi();
    }
    if (Moved(*top) || Moved(*bottom)) {
        const float s = Inches((top->position - bottom->position).magnitude());
        if (s < RotateMinDistance) {
            const engine::Vector2 p = a.position / engine::Screen::dpi();
            TwoFingersMove.RaiseIfExists(p - previousPos_);
            previousPos_ = p;
        } else {
            const engine::Vector2 v = top->position - bottom->position;
            Rotating.RaiseIfExists(SignedTurn(startRotateDirection_, v));
            // Each Rotating value is therefore the turn since the previous report; listeners add
            // them up.
            startRotateDirection_ = v;
        }
    }
    if (Ended(*top) || Ended(*bottom)) {
        // Either finger lifting frees both roles, so the next pair is ranked by height afresh.
        topFingerId_ = bottomFingedId_ = -1;
        OnEndRotating.RaiseIfExists();
    }
}

}  // namespace GameInput
