/*
 * Turns two slider values into a start and end fraction and publishes the pair after each change.
 * Each handler corrects only its own slider, then refreshes only its own bound; the other bound is
 * sent as last stored.
 */
#include "capture/editor/cropp_video_controller.h"

#include "engine/core/clone_map.h"
#include "engine/core/log.h"
#include "engine/gui/slider.h"

void CroppVideoController::Start() {
    for (engine::Slider* slider : {minSlider.get(), maxSlider.get()}) {
        if (!slider) continue;
        slider->SetMinValue(0);
        slider->SetMaxValue(1);
    }
}

void CroppVideoController::MinValueChange(float) {
    if (!minSlider || !maxSlider) return;
    // With the end slider at 0.3 the kept part ends at 0.7, so a start of 0.8 is set back to 0.65.
    if (minSlider->value() >= 1 - maxSlider->value()) minSlider->SetValue(1 - maxSlider->value() - kLeastGap);
    startBySecond = minSlider->value();
    OnVideoCroped.RaiseIfExists(startBySecond, endBySecond);
}

void CroppVideoController::MaxValueChange(float) {
    if (!minSlider || !maxSlider) return;
    if (maxSlider->value() >= 1 - minSlider->value()) maxSlider->SetValue(1 - minSlider->value() - kLeastGap);
    // Read after the correction above, so the published end matches the slider.
    endBySecond = 1 - maxSlider->value();
    engine::Log::Info("start from - " + std::to_string(startBySecond));
    engine::Log::Info("end from - " + std::to_string(endBySecond));
    OnVideoCroped.RaiseIfExists(startBySecond, endBySecond);
}

void CroppVideoController::Remap(const engine::CloneMap& map) {
    map.Remap(minSlider);
    map.Remap(maxSlider);
}
