/*
 * Counts frames and unscaled time and, once a window is full, compares the rate with two
 * thresholds to step the shared level down or up. Level changes end in SetQualityLevel, which
 * records the level and applies the preset and the AR managers' settings together. Two flags gate
 * the stepping: a step tried past an end clears the flag of that direction, a step the other way
 * sets it again, and SetFrontCameraSettings clears both until ResetQualitySettings.
 */
#include "arworld/quality_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/quality_settings.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"

using engine::Log;

namespace {
template <class T>
void Enable(const engine::Ref<T>& component, bool enabled) {
    if (component) component->SetEnabled(enabled);
}
}  // namespace

void QualityController::Start() {
    if (!verticalEnabled && arPlaneManager) arPlaneManager->requestedDetectionMode = horizontalOnly;
    Log::Info("QSettings_name: " + engine::QualitySettings::renderPipelineName());
    if (engine::Prefs::HasKey(qualityPPkey)) {
        // Forced into 0..2 before the cast, so a stored 7 becomes arHigh; without the key, the
        // level already in force this run stays.
        const int stored = std::clamp(engine::Prefs::GetInt(qualityPPkey), 0, 2);
        currentQualityLevel() = static_cast<VelmorantQuality>(stored);
    }
    SetQualityLevel(currentQualityLevel());
    Log::Info("QSettings_name: " + engine::QualitySettings::renderPipelineName());
}

void QualityController::Update() {
    // Tested before this frame is added, so the divisor is at least 1. For example, 18 frames in
    // 1.2 s give 15 fps and a step down; 36 give 30 fps and no step.
    if (timePassed >= 1.0f) {
        const float fps = static_cast<float>(frameCount) / timePassed;
        if (fps < fpsToDecreaseQuality && canDecreaseQuality) DecreaseQuality();
        if (fps > fpsToIncreaseQuality && canIncreaseQuality) IncreaseQuality();
        frameCount = 0;
        timePassed = 0;
    }
    timePassed += static_cast<float>(engine::Time::unscaledDeltaTime());
    ++frameCount;
}

void QualityController::SetQualityLevel(VelmorantQuality newQuality) {
    currentQualityLevel() = newQuality;
    // The enum value is the preset index, so the order of the two must match.
    engine::QualitySettings::SetQualityLevel(static_cast<int>(newQuality), true);
    switch (newQuality) {
        case VelmorantQuality::arLow:
            Enable(environmentProbeManager, false);
            Enable(arOcclusionManager, false);
            if (arCameraManager) arCameraManager->requestedLightEstimation = lowQLightEstimation;
            break;
        case VelmorantQuality::arMedium:
        case VelmorantQuality::arHigh:
            Enable(environmentProbeManager, true);
            Enable(arOcclusionManager, !isAndroid);
            if (arCameraManager)
                arCameraManager->requestedLightEstimation =
                    newQuality == VelmorantQuality::arMedium ? medQLightEstimation : highQLightEstimation;
            break;
    }
}

void QualityController::DecreaseQuality() {
    int level = static_cast<int>(currentQualityLevel()) - 1;
    // From arMedium, one slow window gives 0; the next gives -1, which is held at 0 and clears the
    // flag, so later slow windows no longer reapply the level.
    if (level < static_cast<int>(VelmorantQuality::arLow)) {
        level = static_cast<int>(VelmorantQuality::arLow);
        canDecreaseQuality = false;
    }
    canIncreaseQuality = true;
    SetQualityLevel(static_cast<VelmorantQuality>(level));
    Log::Info("Decreased to QSettings_name: " + engine::QualitySettings::renderPipelineName());
}

void QualityController::IncreaseQuality() {
    int level = static_cast<int>(currentQualityLevel()) + 1;
    if (level > static_cast<int>(VelmorantQuality::arHigh)) {
        level = static_cast<int>(VelmorantQuality::arHigh);
        canIncreaseQuality = false;
    }
    canDecreaseQuality = true;
    SetQualityLevel(static_cast<VelmorantQuality>(level));
    Log::Info("Increased to QSettings_name: " + engine::QualitySettings::renderPipelineName());
}

void QualityController::SetFrontCameraSettings() {
    canDecreaseQuality = false;
    canIncreaseQuality = false;
    // The recorded level is left alone, so ResetQualitySettings can apply it again.
    Enable(arOcclusionManager, false);
    Enable(environmentProbeManager, false);
}

void QualityController::ResetQualitySettings() {
    canDecreaseQuality = true;
    canIncreaseQuality = true;
    SetQualityLevel(currentQualityLevel());
}

bool QualityController::ShouldUseVerticalPlanes() {
    return currentQualityLevel() == VelmorantQuality::arLow || (isAndroid && !iosOcclusionSupported);
}
