/*
 * Each update samples the curve in force, writes the value to the material, then advances the
 * clock by scaled frame time, so the first update samples time 0.
 */
#include "capture/filters/filter_property_animation.h"

#include "capture/filters/filter_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/gfx/material.h"

void FilterPropertyAnimation::Start() {
    if (!filterController) filterController = gameObject().GetComponent<FilterController>();
    timePast = 0;
    if (hasStartCurve && startCurve.length() > 0) startCurveDuration = startCurve.keys().back().time;
}

void FilterPropertyAnimation::Update() {
    const bool inStart = hasStartCurve && (timePast == 0 || timePast < startCurveDuration);
    // The main curve's time is counted from the end of the start curve: with a duration of 2, a
    // timePast of 2.5 samples aCurve at 0.5.
    const float value = inStart ? startCurve.Evaluate(timePast) : aCurve.Evaluate(timePast - startCurveDuration);
    currValue = value;
    if (filterController && filterController->filerMat) filterController->filerMat->SetFloat(AnimationProperty, value);
    timePast += static_cast<float>(engine::Time::deltaTime()) * playbackSpeed;
}
