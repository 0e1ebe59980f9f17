#pragma once
// Managers of the AR framework that the application only switches on and off: point clouds,
// occlusion and environment probes. The simulated world has none of their data.

#include <memory>

#include "engine/core/component.h"

namespace platform::ar {

class ARPointCloudManager : public engine::Component {
public:
    std::unique_ptr<Component> Clone() const override { return CloneAs<ARPointCloudManager>(); }
    std::string typeName() const override { return "ARPointCloudManager"; }
};

class AROcclusionManager : public engine::Component {
public:
    std::unique_ptr<Component> Clone() const override { return CloneAs<AROcclusionManager>(); }
    std::string typeName() const override { return "AROcclusionManager"; }
};

class AREnvironmentProbeManager : public engine::Component {
public:
    std::unique_ptr<Component> Clone() const override { return CloneAs<AREnvironmentProbeManager>(); }
    std::string typeName() const override { return "AREnvironmentProbeManager"; }
};

}  // namespace platform::ar
