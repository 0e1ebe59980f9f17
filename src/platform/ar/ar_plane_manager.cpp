/*
 * Each Sync compares the planes held in trackables_ with the world at the active session's time
 * and sorts the differences into added, updated and removed. Planes are matched by id, and change
 * counters from PlaneStateAt tell whether a known plane needs work. Raise is the common exit of
 * Sync and RemoveAll: it adds the removals held in missedRemovals_, fires planesChanged and only
 * then destroys the removed objects. Each plane's own boundaryChanged event fires earlier, while
 * Sync is still walking the world.
 */
#include "platform/ar/ar_plane_manager.h"

#include <algorithm>

#include "engine/core/asset.h"
#include "engine/core/transform.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/physics/mesh_collider.h"
#include "platform/ar/ar_plane_mesh_generators.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/ar_world.h"
#include "platform/ar/ar_world_ticker.h"

namespace platform::ar {
namespace {
// Tests the mode's bits. An alignment that is neither horizontal nor vertical passes with either
// bit set: mode Vertical (2) rejects HorizontalUp but accepts NotAxisAligned.
bool Detects(PlaneDetectionMode mode, PlaneAlignment alignment) {
    const int m = static_cast<int>(mode);
    const bool horizontal = m & static_cast<int>(PlaneDetectionMode::Horizontal);
    const bool vertical = m & static_cast<int>(PlaneDetectionMode::Vertical);
    if (IsHorizontal(alignment)) return horizontal;
    if (alignment == PlaneAlignment::Vertical) return vertical;
    return horizontal || vertical;
}

// Planes are found only while the session tracks position and rotation through a world-facing camera.
bool DetectionRuns(const ARSession& session) {
    return session.state() == ARSessionState::SessionTracking &&
           session.requestedTrackingMode == TrackingMode::PositionAndRotation &&
           ARWorldTicker::FacingOfCamera() == static_cast<int>(CameraFacingDirection::World);
}

// The mesh is made once per plane and refilled afterwards. When GenerateMesh refuses the boundary,
// the filter and collider keep what they had.
void BuildMesh(ARPlane& plane, engine::GameObject& go, const std::vector<engine::Vector2>& boundary,
               engine::Ref<engine::Mesh>& mesh) {
    if (!mesh) {
        auto& made = engine::AssetStore::Create<engine::Mesh>("ARPlane Mesh " + plane.trackableId());
        mesh = &made;
    }
    if (!ARPlaneMeshGenerators::GenerateMesh(*mesh, plane.pose(), boundary)) return;
    if (auto* filter = go.GetComponent<engine::MeshFilter>()) filter->sharedMesh = mesh.get();
    if (auto* collider = go.GetComponent<engine::MeshCollider>()) collider->sharedMesh = mesh.get();
}
}  // namespace

std::vector<ARPlane*> ARPlaneManager::trackables() const {
    std::vector<ARPlane*> out;
    for (const auto& p : trackables_)
        if (p) out.push_back(p.get());
    return out;
}

// Searches trackables_ only, so a plane made during Sync is not found until the new list is
// stored.
ARPlane* ARPlaneManager::GetPlane(std::string_view trackableId) const {
    for (const auto& p : trackables_)
        if (p && p->trackableId() == trackableId) return p.get();
    return nullptr;
}

engine::Transform& ARPlaneManager::trackablesParent() {
    if (auto* t = transform().Find("Trackables")) return *t;
    return engine::GameObject::Create("Trackables", &transform()).transform();
}

void ARPlaneManager::OnEnable() {
    ARWorldTicker::EnsureHook();
    ARWorldTicker::Enlist(ARWorldTicker::planeManagers(), this);
}

void ARPlaneManager::OnDestroy() { planesChanged.Clear(); }

// Only the settings are copied. The plane list and pending removals start empty, so two managers
// do not both report and destroy the same planes.
std::unique_ptr<engine::Component> ARPlaneManager::Clone() const {
    auto copy = std::make_unique<ARPlaneManager>();
    copy->planePrefab = planePrefab;
    copy->requestedDetectionMode = requestedDetectionMode;
    copy->SetEnabled(enabled());
    return copy;
}

// The caller must store the result in trackables_. SetActive is needed because the template is
// kept inactive.
ARPlane* ARPlaneManager::CreatePlane(const std::string& id) {
    auto& parent = trackablesParent();
    engine::GameObject* go;
    if (planePrefab) {
        go = &engine::GameObject::Instantiate(*planePrefab, &parent, false);
        go->SetName("ARPlane " + id);
        go->SetActive(true);
    } else {
        go = &engine::GameObject::Create("ARPlane " + id, &parent);
    }
    auto& plane = go->GetOrAddComponent<ARPlane>();
    plane.trackableId_ = id;
    return &plane;
}

void ARPlaneManager::RemoveAll() {
    for (auto& p : trackables_)
        if (p) {
            p->trackingState_ = TrackingState::None;
            missedRemovals_.push_back(p);
        }
    // Emptied before the event, so a listener that asks for trackables() sees no planes.
    trackables_.clear();
    if (isActiveAndEnabled()) {
        ARPlanesChangedEventArgs change;
        Raise(change);
    }
}

void ARPlaneManager::Raise(ARPlanesChangedEventArgs& change) {
    for (auto& p : missedRemovals_)
        if (p) change.removed.push_back(p.get());
    // Cleared before the event, so a nested call from a listener does not report these planes
    // again.
    missedRemovals_.clear();
    if (change.added.empty() && change.updated.empty() && change.removed.empty()) return;
    planesChanged.Raise(change);
    // Destruction waits until the listeners have run, since they receive pointers to these planes.
    for (ARPlane* p : change.removed) engine::Object::Destroy(&p->gameObject());
}

void ARPlaneManager::Sync() {
    ARPlanesChangedEventArgs change;
    const ARSession* session = ARSession::Active();
    // Empty references go first because the loop below dereferences each one.
    std::erase_if(trackables_, [](const engine::Ref<ARPlane>& p) { return !p; });
    if (session && DetectionRuns(*session)) {
        const ARWorld& world = ARWorldSource::Current();
        const double t = session->sessionTime();
        std::vector<engine::Ref<ARPlane>> kept;
        // Planes of an earlier world that this one lacks leave.
        for (auto& p : trackables_) {
            if (world.FindPlane(p->trackableId())) continue;
            p->trackingState_ = TrackingState::None;
            change.removed.push_back(p.get());
        }
        for (const PlaneEntry& entry : world.planes) {
            const PlaneAtTime state = PlaneStateAt(entry, t);
            // Changing requestedDetectionMode therefore also removes planes already found, and
            // they come back as new ones if the mode allows them again.
            const bool wanted = state.present && Detects(requestedDetectionMode, entry.alignment);
            ARPlane* plane = GetPlane(entry.id);
            if (!wanted) {
                if (plane) {
                    plane->trackingState_ = TrackingState::None;
                    change.removed.push_back(plane);
                }
                continue;
            }
            const bool added = !plane;
            if (added) plane = CreatePlane(entry.id);
            // Kept before the unchanged test below; otherwise a quiet plane would drop out of the
            // list.
            kept.push_back(plane);
            if (!added && plane->changes_ == state.changes) continue;
            // A pose-only update raises changes but not boundaryChanges. The mesh is in local
            // space, so moving the transform is enough and no rebuild is needed.
            const bool boundaryChanged = plane->boundaryChanges_ != state.boundaryChanges;
            plane->changes_ = state.changes;
            plane->boundaryChanges_ = state.boundaryChanges;
            plane->alignment_ = entry.alignment;
            plane->trackingState_ = entry.trackingState;
            plane->transform().SetLocalPosition(state.pose.position);
            plane->transform().SetLocalRotation(state.pose.rotation);
            if (boundaryChanged) {
                plane->boundary_ = state.boundary;
                // Needs a non-empty boundary. Size and centre come from the bounding box: corners
                // (-1, -0.5) and (1, 1.5) give size (2, 2) and centre (0, 0.5).
                engine::Vector2 lo = state.boundary.front(), hi = lo;
                for (const auto& b : state.boundary) {
                    lo = engine::Vector2::Min(lo, b);
                    hi = engine::Vector2::Max(hi, b);
                }
                plane->size_ = {hi.x - lo.x, hi.y - lo.y};
                plane->centerInPlaneSpace_ = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
                BuildMesh(*plane, plane->gameObject(), plane->boundary_, plane->mesh_);
            }
            (added ? change.added : change.updated).push_back(plane);
            if (!added && boundaryChanged) plane->boundaryChanged.Raise({plane});
        }
        // Stored before the pass below, so GetPlane can find the planes added in this tick.
        trackables_ = std::move(kept);
        // The plane that takes another in may come later in detection order.
        for (const PlaneEntry& entry : world.planes)
            if (ARPlane* plane = GetPlane(entry.id); plane && entry.subsumedBy && !plane->subsumedBy_ &&
                                                    PlaneStateAt(entry, t).subsumed)
                plane->subsumedBy_ = GetPlane(entry.subsumedBy->id);
    }
    // Outside the detection test, so held removals are reported even while detection is not
    // running.
    Raise(change);
}

}  // namespace platform::ar
