#pragma once
// The plane manager, on "XR Origin". While it is enabled and the session tracks position and
// rotation through a world-facing camera, it keeps its planes in step with the world at session
// time: a new plane is a copy of planePrefab (or a bare object) under "XR Origin/Trackables",
// named "ARPlane <id>", with an ARPlane and its mesh built into the object's MeshFilter and
// MeshCollider. Each tick with changes raises planesChanged once; removed planes are destroyed
// after the event. A disabled manager raises nothing and reports what it missed in one event when
// it is enabled again.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "platform/ar/ar_plane.h"

namespace platform::ar {

struct ARPlanesChangedEventArgs {
    std::vector<ARPlane*> added, updated, removed;
};

class ARPlaneManager : public engine::Component {
public:
    // The template of a plane's object (kept inactive by its owner); optional.
    engine::Ref<engine::GameObject> planePrefab;
    PlaneDetectionMode requestedDetectionMode = PlaneDetectionMode::Everything;

    engine::Event<const ARPlanesChangedEventArgs&> planesChanged;

    // The planes in detection order.
    std::vector<ARPlane*> trackables() const;
    ARPlane* GetPlane(std::string_view trackableId) const;
    // "Trackables" under this object, made on first use.
    engine::Transform& trackablesParent();

    void OnEnable() override;
    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "ARPlaneManager"; }

private:
    friend class ARWorldTicker;
    friend class ARSession;
    void Sync();
    // Every plane leaves: reported now when enabled, else in the first event after enabling.
    void RemoveAll();
    void Raise(ARPlanesChangedEventArgs& change);
    ARPlane* CreatePlane(const std::string& id);
    std::vector<engine::Ref<ARPlane>> trackables_;
    std::vector<engine::Ref<ARPlane>> missedRemovals_;
};

}  // namespace platform::ar
