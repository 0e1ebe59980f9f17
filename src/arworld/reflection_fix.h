#pragma once
// Softens the reflection probes the AR framework makes from the camera picture: every probe added
// or updated that carries a reflection probe gets intensity 0.3 and no HDR.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/ar/ar_environment_probe_manager.h"

class reflectionFix : public engine::Component {
public:
    static constexpr float kIntensity = 0.3f;

    engine::Ref<platform::ar::AREnvironmentProbeManager> ARepm;

    void Start() override;
    void OnDestroy() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<reflectionFix>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "reflectionFix"; }

private:
    void OnProbesChanged(const platform::ar::AREnvironmentProbesChangedEvent& change);
};
