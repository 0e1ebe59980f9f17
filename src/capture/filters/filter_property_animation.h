#pragma once
// Drives one float of a filter's material over time: an optional start curve played once, then
// aCurve from its own time 0 with its own wrap mode.

#include <string>

#include "engine/anim/animation_curve.h"
#include "engine/core/clone_map.h"
#include "engine/core/component.h"

class FilterController;

class FilterPropertyAnimation : public engine::Component {
public:
    engine::AnimationCurve startCurve;
    float startCurveDuration = 0;
    bool hasStartCurve = false;
    engine::AnimationCurve aCurve;
    float playbackSpeed = 1;
    std::string AnimationProperty;
    float timePast = 0;
    float currValue = 0;
    engine::Ref<FilterController> filterController;

    void Start() override;
    void Update() override;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<FilterPropertyAnimation>(); }
    void Remap(const engine::CloneMap& map) override { map.Remap(filterController); }
    std::string typeName() const override { return "FilterPropertyAnimation"; }
};
