#pragma once
// On a panel that takes other controls' place while it shows (the placing buttons in the camera
// screen's capture row): the canvases of the controls it replaces are switched off meanwhile, so
// they neither draw nor take touches, and whatever else shows or hides them is left alone.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/clone_map.h"
#include "engine/core/component.h"
#include "engine/gui/canvas.h"

class ReplacesControls : public engine::Component {
public:
    std::vector<engine::Ref<engine::Canvas>> replaced;

    void OnEnable() override { Apply(nullptr); }
    void OnDisable() override { Apply(this); }

    std::unique_ptr<Component> Clone() const override { return CloneAs<ReplacesControls>(); }
    void Remap(const engine::CloneMap& map) override {
        for (auto& canvas : replaced) map.Remap(canvas);
    }
    std::string typeName() const override { return "ReplacesControls"; }

private:
    // Each replaced canvas is on while no panel that replaces it shows (`leaving` is going).
    void Apply(const ReplacesControls* leaving);
};
