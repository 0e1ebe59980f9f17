/*
 * Creates anchors on planes and moves them along with their planes. AttachAnchor stores the
 * anchor's pose in the plane's local space, and each Follow turns that stored pose back into a
 * world pose from wherever the plane is now. The anchors live in the scene and the manager keeps
 * only references, so an anchor can vanish between two calls and the list is pruned before use.
 * OnEnable enlists the manager with the world ticker.
 */
#include "platform/ar/ar_anchor_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "platform/ar/ar_world_ticker.h"

namespace platform::ar {
namespace {
// Reuses the child if it exists, so anchors share one parent and a second "Trackables" is not
// made.
engine::Transform& Trackables(engine::Transform& origin) {
    if (auto* t = origin.Find("Trackables")) return *t;
    return engine::GameObject::Create("Trackables", &origin).transform();
}

// The world pose in the plane's local space, and back.
Pose ToPlane(const engine::Transform& plane, const Pose& world) {
    // Rotation example about one axis: a plane at 90 degrees and an anchor at 120 store 30; when
    // the plane turns to 100, FromPlane puts the anchor at 130.
    engine::Quaternion inverse = engine::Quaternion::Inverse(plane.rotation());
    return {plane.InverseTransformPoint(world.position), inverse * world.rotation};
}
Pose FromPlane(const engine::Transform& plane, const Pose& local) {
    return {plane.TransformPoint(local.position), plane.rotation() * local.rotation};
}
}  // namespace

std::unique_ptr<engine::Component> ARAnchor::Clone() const { return std::make_unique<ARAnchor>(); }

void ARAnchorManager::OnEnable() {
    ARWorldTicker::EnsureHook();
    ARWorldTicker::Enlist(ARWorldTicker::anchorManagers(), this);
}

std::unique_ptr<engine::Component> ARAnchorManager::Clone() const {
    // The copy starts with no anchors and its own numbering; only the enabled flag carries over.
    auto copy = std::make_unique<ARAnchorManager>();
    copy->SetEnabled(enabled());
    return copy;
}

std::vector<ARAnchor*> ARAnchorManager::trackables() const {
    std::vector<ARAnchor*> out;
    for (const auto& a : anchors_)
        if (a) out.push_back(a.get());
    return out;
}

ARAnchor* ARAnchorManager::AttachAnchor(ARPlane* plane, const Pose& pose) {
    if (!isActiveAndEnabled()) {
        engine::Log::Warning("AttachAnchor: the anchor manager is disabled");
        return nullptr;
    }
    if (!plane || plane->destroyRequested()) {
        engine::Log::Warning("AttachAnchor: no plane to attach to");
        return nullptr;
    }
    if (plane->trackingState() != TrackingState::Tracking) {
        engine::Log::Warning("AttachAnchor: the plane " + plane->trackableId() + " is not tracking");
        return nullptr;
    }
    // Numbers start at 1 and are not reused, even after DestroyAll, because created_ only grows.
    // The name doubles as the trackable id, so it must stay unique within this manager.
    auto& go = engine::GameObject::Create("Anchor " + std::to_string(++created_), &Trackables(transform()));
    go.transform().SetPositionAndRotation(pose.position, pose.rotation);
    auto& anchor = go.AddComponent<ARAnchor>();
    anchor.trackableId_ = go.name();
    anchor.plane_ = plane;
    anchor.relative_ = ToPlane(plane->transform(), pose);
    anchors_.push_back(&anchor);
    return &anchor;
}

void ARAnchorManager::Follow() {
    // Has to come first: the loop below dereferences each reference without checking it.
    std::erase_if(anchors_, [](const engine::Ref<ARAnchor>& a) { return !a; });
    for (auto& ref : anchors_) {
        ARAnchor& anchor = *ref;
        ARPlane* plane = anchor.plane_.get();
        if (plane && plane->trackingState() != TrackingState::None && plane->subsumedBy()) {
            // Moves on to the plane that took its own in, where it stands now.
            ARPlane* next = plane->subsumedBy();
            // The relative pose is worked out again from where the anchor stands, so the change of
            // plane causes no jump. One step is taken per call: if A went into B and B into C, an
            // anchor on A reaches C on the second Follow.
            Pose here{anchor.transform().position(), anchor.transform().rotation()};
            anchor.plane_ = next;
            anchor.relative_ = ToPlane(next->transform(), here);
            plane = next;
        }
        if (!plane || plane->trackingState() == TrackingState::None) {
            // Letting go of the plane makes the loss final: later calls find null here and keep
            // the state None, even if the old plane tracks again. The anchor stays listed at its
            // last pose.
            anchor.plane_ = nullptr;
            anchor.trackingState_ = TrackingState::None;
            continue;
        }
        anchor.trackingState_ = plane->trackingState();
        Pose world = FromPlane(plane->transform(), anchor.relative_);
        anchor.transform().SetPositionAndRotation(world.position, world.rotation);
    }
}

void ARAnchorManager::DestroyAll() {
    for (auto& a : anchors_)
        if (a) engine::Object::Destroy(&a->gameObject());
    anchors_.clear();
}

}  // namespace platform::ar
