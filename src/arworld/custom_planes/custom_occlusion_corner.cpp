/*
 * A touch subscribes the handle to the global finger events; each move is then projected onto the
 * handle's plane and reported to the parent custom plane, which does the reshaping. Lifting the
 * finger or destroying the handle ends the subscription.
 */
#include "arworld/custom_planes/custom_occlusion_corner.h"

#include <sstream>

#include "arworld/custom_planes/ar_plane_convex_custom.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/plane.h"
#include "ui/input/global_events.h"

namespace Velmorant {

void CustomOcclusionCorner::BeginDrag(engine::Vector2) {
    // One listener per drag: a second touch before the finger lifts must not add another.
    if (dragging_) return;
    auto* gestures = GlobalEvents::Instance();
    if (!gestures) return;
    // Set only once the event source is found, so a touch that fails here leaves the handle free
    // for the next one.
    dragging_ = true;
    gestures->MoveFingerPos.Add(this, &CustomOcclusionCorner::OnDrag);
    gestures->FingerMoveEnded.Add(this, &CustomOcclusionCorner::EndDrad);
}

void CustomOcclusionCorner::OnDrag(engine::Vector2 screenPosition) {
    engine::Camera* camera = ViewCamera(viewCamera.get());
    if (!camera) return;
    const engine::Ray ray = TouchRay(*camera, screenPosition);
    // Built from the handle's current position, so the drag stays on the plane through the handle,
    // along normalVector.
    const engine::Plane plane(normalVector, transform().position());
    float enter = 0;
    // A ray that misses the plane drops this move but keeps the drag going.
    if (!plane.Raycast(ray, enter)) return;
    const engine::Vector3 point = ray.GetPoint(enter);
    std::ostringstream text;
    text << "Corner " << cornerIndex << " dragged to (" << point.x << ", " << point.y << ", " << point.z << ")";
    engine::Log::Info(text.str());
    if (parentConvexPlane) parentConvexPlane->CornerMoved(cornerIndex, point);
}

void CustomOcclusionCorner::EndDrad() {
    // Reached from both the finger lift and OnDestroy; the flag makes the second call harmless.
    if (!dragging_) return;
    dragging_ = false;
    if (auto* gestures = GlobalEvents::Instance()) {
        gestures->MoveFingerPos.Remove(this, &CustomOcclusionCorner::OnDrag);
        gestures->FingerMoveEnded.Remove(this, &CustomOcclusionCorner::EndDrad);
    }
}

void CustomOcclusionCorner::Update() {
    engine::Camera* camera = ViewCamera(viewCamera.get());
    if (!camera) return;
    const float d = engine::Vector3::Distance(camera->transform().position(), transform().position());
    // At 0.5 from the camera the scale is 1, at 2 it is 4; at distance zero the last scale stays,
    // as zero would collapse the handle.
    if (d != 0) transform().SetLocalScale({2 * d, 2 * d, 2 * d});
}

// Without this, a handle destroyed in mid-drag would stay subscribed.
void CustomOcclusionCorner::OnDestroy() { EndDrad(); }

// Parent and corner index are not copied, so a copy starts undragged, with index 0, and reports to
// no plane until both are set.
std::unique_ptr<engine::Component> CustomOcclusionCorner::Clone() const {
    auto copy = std::make_unique<CustomOcclusionCorner>();
    copy->normalVector = normalVector;
    copy->viewCamera = viewCamera;
    return copy;
}

}  // namespace Velmorant
