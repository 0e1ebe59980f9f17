#pragma once
// Managers of the AR framework that the application only switches on and off: point clouds and
// occlusion. The simulated world has none of their data. (Environment probes:
// ar_environment_probe_manager.h.)

#include <memory>

#include "engine/core/component.h"
#include "platform/ar/ar_environment_probe_manager.h"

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

}  // namespace platform::ar
