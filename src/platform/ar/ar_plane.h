#pragma once
// A plane the simulated AR framework detected, on its own object under "XR Origin/Trackables".
// The object's local pose is the plane's pose in session space; plane space (x, y) is local
// (x, z) and the normal is local up.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/gfx/mesh.h"
#include "engine/math/vector.h"
#include "platform/ar/ar_types.h"

namespace platform::ar {

class ARPlane;

struct ARPlaneBoundaryChangedEventArgs {
    ARPlane* plane = nullptr;
};

class ARPlane : public engine::Component {
public:
    const std::string& trackableId() const { return trackableId_; }
    PlaneAlignment alignment() const { return alignment_; }
    TrackingState trackingState() const { return trackingState_; }
    // The boundary's bounding rectangle in plane space: its size and centre.
    engine::Vector2 size() const { return size_; }
    engine::Vector2 centerInPlaneSpace() const { return centerInPlaneSpace_; }
    // The rectangle's centre in world space.
    engine::Vector3 center() const;
    engine::Vector3 normal() const;
    Pose pose() const;
    const std::vector<engine::Vector2>& boundary() const { return boundary_; }
    // The plane that took this one in, once it did.
    ARPlane* subsumedBy() const { return subsumedBy_.get(); }
    // The mesh built from the boundary (owned by the plane), or null before the first build.
    engine::Mesh* mesh() const { return mesh_.get(); }

    engine::Event<const ARPlaneBoundaryChangedEventArgs&> boundaryChanged;

    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "ARPlane"; }

private:
    friend class ARPlaneManager;
    std::string trackableId_;
    PlaneAlignment alignment_ = PlaneAlignment::None;
    TrackingState trackingState_ = TrackingState::None;
    engine::Vector2 size_;
    engine::Vector2 centerInPlaneSpace_;
    std::vector<engine::Vector2> boundary_;
    engine::Ref<ARPlane> subsumedBy_;
    engine::Ref<engine::Mesh> mesh_;
    int changes_ = -1;
    int boundaryChanges_ = -1;
};

}  // namespace platform::ar
