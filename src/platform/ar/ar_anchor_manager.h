#pragma once
// Anchors: points that keep their pose relative to a detected plane. An anchor lives under
// "XR Origin/Trackables" as "Anchor <n>"; it follows its plane, moves on to the plane that takes
// its plane in, and stays where it was with trackingState None once its plane is gone.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/ar/ar_plane.h"
#include "platform/ar/ar_types.h"

namespace platform::ar {

class ARAnchor : public engine::Component {
public:
    const std::string& trackableId() const { return trackableId_; }
    TrackingState trackingState() const { return trackingState_; }
    ARPlane* plane() const { return plane_.get(); }

    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "ARAnchor"; }

private:
    friend class ARAnchorManager;
    std::string trackableId_;
    TrackingState trackingState_ = TrackingState::Tracking;
    engine::Ref<ARPlane> plane_;
    Pose relative_;  // in the plane's local space
};

class ARAnchorManager : public engine::Component {
public:
    // A new anchor on the plane at the world pose; null (with a warning) when the manager is
    // disabled, the plane is missing or the plane is not tracking.
    ARAnchor* AttachAnchor(ARPlane* plane, const Pose& pose);
    std::vector<ARAnchor*> trackables() const;

    void OnEnable() override;
    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "ARAnchorManager"; }

private:
    friend class ARWorldTicker;
    friend class ARSession;
    void Follow();
    void DestroyAll();
    std::vector<engine::Ref<ARAnchor>> anchors_;
    int created_ = 0;
};

}  // namespace platform::ar
