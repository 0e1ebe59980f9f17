#pragma once
// Automatic AR quality: the frame rate is measured over windows of about a second and a
// three-level setting steps down below 20 fps and up above 50. Each level selects the engine's
// quality preset of that index and the AR framework's cost drivers (environment probes,
// occlusion, light estimation). Face tracking suspends the stepping; plane tracking resumes it.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/per_run.h"
#include "platform/ar/ar_camera_manager.h"
#include "platform/ar/ar_environment_probe_manager.h"
#include "platform/ar/ar_plane_manager.h"
#include "platform/ar/ar_switch_managers.h"

class QualityController : public engine::Component {
public:
    enum class VelmorantQuality { arLow = 0, arMedium = 1, arHigh = 2 };

    // Scene settings; any may be unset.
    engine::Ref<platform::ar::AREnvironmentProbeManager> environmentProbeManager;
    engine::Ref<platform::ar::AROcclusionManager> arOcclusionManager;
    engine::Ref<platform::ar::ARCameraManager> arCameraManager;
    engine::Ref<platform::ar::ARPlaneManager> arPlaneManager;

    // The level in force; it outlives a reload of the camera scene within one run.
    static VelmorantQuality& currentQualityLevel() { return currentLevel_.get().value; }

    platform::ar::LightEstimation lowQLightEstimation = platform::ar::LightEstimation::None;
    platform::ar::LightEstimation medQLightEstimation = platform::ar::LightEstimation::AmbientIntensity;
    platform::ar::LightEstimation highQLightEstimation = platform::ar::LightEstimation::AmbientSphericalHarmonics;
    platform::ar::PlaneDetectionMode allPlanes = platform::ar::PlaneDetectionMode::Everything;
    platform::ar::PlaneDetectionMode horizontalOnly = platform::ar::PlaneDetectionMode::Horizontal;
    bool verticalEnabled = true;

    std::string qualityPPkey = "lastQualitySettings";
    int32_t frameCount = 0;
    float timePassed = 0;
    float fpsToDecreaseQuality = 20;
    float fpsToIncreaseQuality = 50;
    bool canDecreaseQuality = true;
    bool canIncreaseQuality = true;

    static constexpr bool isAndroid = true;
    static constexpr bool iosOcclusionSupported = false;

    void Start() override;
    void Update() override;

    // Applies the level, also when it is the one recorded.
    void SetQualityLevel(VelmorantQuality newQuality);
    void DecreaseQuality();
    void IncreaseQuality();
    // AR face tracking: no stepping, occlusion and probes off.
    void SetFrontCameraSettings();
    // AR plane tracking: stepping again, the current level applied anew.
    void ResetQualitySettings();
    static bool ShouldUseVerticalPlanes();

    std::string typeName() const override { return "QualityController"; }

private:
    struct Level {
        VelmorantQuality value = VelmorantQuality::arMedium;
    };
    static inline engine::PerRun<Level> currentLevel_;
};
