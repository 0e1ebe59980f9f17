#pragma once
// The AR framework's human body tracking, simulated: the session reports the bodies of the AR world
// (its "bodies" key) each frame, or a test reports its own; the manager, while enabled, raises
// humanBodiesChanged with what was added, updated (seen again) and removed (no longer seen),
// matched by trackable id. None by default: a world without bodies leaves the reports to callers.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "platform/ar/ar_types.h"
#include "platform/ar/ar_world.h"

namespace platform::ar {

struct ARHumanBody {
    uint64_t trackableId = 0;
    Pose pose;                                            // the body's root in the session's space
    std::map<std::string, engine::Quaternion> joints;     // local joint rotations by joint name
};

struct ARHumanBodiesChangedEventArgs {
    std::vector<const ARHumanBody*> added, updated, removed;
};

// The world's bodies seen at session time t, in the world's order.
std::vector<ARHumanBody> BodiesAt(const ARWorld& world, double t);

class ARHumanBodyManager : public engine::Component {
public:
    engine::Event<const ARHumanBodiesChangedEventArgs&> humanBodiesChanged;

    // The bodies seen now; raises the change (nothing while disabled or inactive, and nothing when
    // nothing was seen before or now).
    void ReportBodies(std::vector<ARHumanBody> bodies);
    const std::vector<ARHumanBody>& trackables() const { return bodies_; }

    void OnEnable() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ARHumanBodyManager>(); }
    std::string typeName() const override { return "ARHumanBodyManager"; }

private:
    friend class ARWorldTicker;
    // The world's bodies at session time, when the world has any.
    void Sync(double sessionTime);
    std::vector<ARHumanBody> bodies_, removed_;
};

}  // namespace platform::ar
