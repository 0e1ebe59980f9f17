#pragma once
// The environment-probe manager, on "XR Origin". While it is enabled and a session runs, it keeps
// the world's probes at session time: a probe appears at its key as an object "AREnvironmentProbe
// <id>" under "XR Origin/Trackables" carrying an AREnvironmentProbe and a ReflectionProbe, is
// reported updated at its update key, and leaves at its removal key (destroyed after the event).
// Each tick with changes raises environmentProbesChanged once.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace platform::ar {

class AREnvironmentProbe : public engine::Component {
public:
    const std::string& trackableId() const { return trackableId_; }
    std::unique_ptr<Component> Clone() const override { return CloneAs<AREnvironmentProbe>(); }
    std::string typeName() const override { return "AREnvironmentProbe"; }

private:
    friend class AREnvironmentProbeManager;
    std::string trackableId_;
    bool updated_ = false;
};

struct AREnvironmentProbesChangedEvent {
    std::vector<AREnvironmentProbe*> added, updated, removed;
};

class AREnvironmentProbeManager : public engine::Component {
public:
    engine::Event<const AREnvironmentProbesChangedEvent&> environmentProbesChanged;

    std::vector<AREnvironmentProbe*> trackables() const;

    void OnEnable() override;
    void OnDestroy() override { environmentProbesChanged.Clear(); }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<AREnvironmentProbeManager>(); }
    std::string typeName() const override { return "AREnvironmentProbeManager"; }

private:
    friend class ARWorldTicker;
    void Sync(double sessionTime);
    std::vector<engine::Ref<AREnvironmentProbe>> trackables_;
};

}  // namespace platform::ar
