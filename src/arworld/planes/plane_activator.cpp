/*
 * Switches a plane's parts together and records the result in visible_, which decides whether a
 * boundary change has anything to do.
 */
#include "arworld/planes/plane_activator.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

void PlaneActivator::Awake() {
    plane_ = gameObject().GetComponent<platform::ar::ARPlane>();
    collider_ = gameObject().GetComponent<engine::MeshCollider>();
    renderer_ = gameObject().GetComponent<engine::MeshRenderer>();
    line_ = gameObject().GetComponent<engine::LineRenderer>();
    if (plane_) plane_->boundaryChanged.Add(this, &PlaneActivator::BoundaryChanged);
}

void PlaneActivator::OnDestroy() {
    // Without this the plane's event would keep a handler into a destroyed component.
    if (plane_) plane_->boundaryChanged.Remove(this, &PlaneActivator::BoundaryChanged);
}

void PlaneActivator::BoundaryChanged(const platform::ar::ARPlaneBoundaryChangedEventArgs&) {
    // While the plane counts as visible, boundary changes leave its parts alone.
    if (visible_) return;
    Show(true);
}

void PlaneActivator::HidePlane() {
    engine::Log::Info("Hide plane " + (plane_ ? plane_->trackableId() : std::string("(none)")));
    Show(false);
}

void PlaneActivator::Show(bool on) {
    if (collider_) collider_->SetEnabled(on);
    if (renderer_) renderer_->SetEnabled(on);
    if (line_) line_->SetEnabled(on);
    visible_ = on;
}
