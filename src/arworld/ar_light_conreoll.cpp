/*
 * Copies the light estimate of each AR camera frame onto one light while the component is enabled.
 * Enabling subscribes FrameChanged to the camera manager, and each frame then overwrites only the
 * light settings its estimate holds.
 */
#include "arworld/ar_light_conreoll.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/color_space.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"

void ARLightConreoll::OnEnable() {
    if (!arm) return;
    arm->frameReceived.Add(this, &ARLightConreoll::FrameChanged);
    subscribed_ = arm;
}

void ARLightConreoll::OnDisable() {
    // Unsubscribes from the remembered manager, since arm may have been reassigned while enabled.
    if (subscribed_) subscribed_->frameReceived.Remove(this, &ARLightConreoll::FrameChanged);
    subscribed_ = nullptr;
}

void ARLightConreoll::FrameChanged(const platform::ar::ARCameraFrameEventArgs& frame) {
    if (!mainLight) mainLight = GetComponent<engine::Light>();
    engine::Light* light = mainLight.get();
    if (!light) return;
    const auto& estimate = frame.lightEstimation;
    // A third of the estimate is used: 0.6 gives an intensity of 0.2.
    if (estimate.averageBrightness) light->intensity = *estimate.averageBrightness / 3;
    if (estimate.averageColorTemperature) light->colorTemperature = *estimate.averageColorTemperature;
    if (estimate.colorCorrection) light->color = *estimate.colorCorrection;
    if (estimate.mainLightDirection)
        light->transform().SetRotation(engine::Quaternion::LookRotation(*estimate.mainLightDirection));
    // This comes after the colour correction on purpose of order: when a frame carries both, the
    // main light colour wins. Dividing by pi precedes the gamma conversion.
    if (estimate.mainLightColor) {
        const engine::Color c = *estimate.mainLightColor;
        const float pi = engine::Mathf::PI;
        light->color = engine::ToGamma(engine::Color{c.r / pi, c.g / pi, c.b / pi, c.a / pi});
        const auto* camera = arm ? arm->GetComponent<engine::Camera>() : nullptr;
        if (!camera || !camera->allowHDR)
            engine::Log::Warning(
                "HDR Rendering is not allowed.  Color values returned could be above the maximum representable value.");
    }
}
