/*
 * Carries an object's screen position across device turns. Update records the viewport point only
 * while the noted orientation matches the notifier's; OrientationChanged starts Turn, which waits,
 * maps that point and places the object there. currOrientation and viewportPosition belong
 * together and describe the layout before the turn until Turn ends.
 */
#include "arworld/flat_object_controller.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"

#include <cstdio>

namespace ObjectPlacing2D {
namespace {
bool IsPortrait(ObjectController::Orientation o) {
    using O = ObjectController::Orientation;
    return o == O::Portrait || o == O::PortraitUpsideDown;
}
}  // namespace

// From Portrait to LandscapeLeft, (0.2, 0.7) becomes (0.7, 0.8), and the way back gives (0.2, 0.7)
// again. Pairs not listed, such as one portrait to the other, leave the point as it is.
engine::Vector2 ObjectController::Remap(Orientation from, Orientation to, engine::Vector2 p) {
    using O = Orientation;
    if (IsPortrait(from) && to == O::LandscapeLeft) return {p.y, 1 - p.x};
    if (IsPortrait(from) && to == O::LandscapeRight) return {1 - p.y, p.x};
    if (from == O::LandscapeRight && IsPortrait(to)) return {p.y, 1 - p.x};
    if (from == O::LandscapeLeft && IsPortrait(to)) return {1 - p.y, p.x};
    if ((from == O::LandscapeRight && to == O::LandscapeLeft) || (from == O::LandscapeLeft && to == O::LandscapeRight))
        return {1 - p.x, 1 - p.y};
    return p;
}

void ObjectController::Awake() {
    if (auto* n = OrientationNotifier::Instance()) currOrientation = n->CurrOrientation;
}

void ObjectController::OnEnable() {
    notifier_ = OrientationNotifier::Instance();
    if (notifier_) notifier_->OnOrientationChanged.Add(this, &ObjectController::OrientationChanged);
}

void ObjectController::OnDisable() {
    if (notifier_) notifier_->OnOrientationChanged.Remove(this, &ObjectController::OrientationChanged);
    notifier_ = nullptr;
}

void ObjectController::Update() {
    if (!camera || !notifier_ || notifier_->CurrOrientation != currOrientation) return;
    viewportPosition = camera->WorldToViewportPoint(transform().position());
}

void ObjectController::OrientationChanged(Orientation to) {
    // A second turn within the wait replaces the first and still maps from the last recorded
    // orientation.
    if (turn_) StopRoutine(turn_);
    turn_ = StartRoutine(Turn(to));
}

engine::Routine ObjectController::Turn(Orientation to) {
    // Read before the wait, to compare with the new view: going from 60 to 45 degrees scales the
    // object by 0.75.
    const float fov = camera ? camera->fieldOfView : 0;
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    // The routine is past its waits, so a later turn has nothing to stop.
    turn_ = {};
    if (camera) {
        const engine::Vector2 p = Remap(currOrientation, to, {viewportPosition.x, viewportPosition.y});
        transform().SetPosition(camera->ViewportToWorldPoint({p.x, p.y, viewportPosition.z}));
        char text[128];
        std::snprintf(text, sizeof text, " kept on screen: (%.3f, %.3f) to (%.3f, %.3f)", viewportPosition.x,
                      viewportPosition.y, p.x, p.y);
        engine::Log::Info("Flat placement: " + gameObject().name() + text);
        if (fov > 0) transform().SetLocalScale(transform().localScale() * (camera->fieldOfView / fov));
    }
    currOrientation = to;
}

}  // namespace ObjectPlacing2D
