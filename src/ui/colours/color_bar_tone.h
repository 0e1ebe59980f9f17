/*
 * Declares a bar that holds a full colour but lets the user change a single component of it. The
 * owner calls Init for the callback and SetValue whenever another component changes.
 */
#pragma once
// A saturation or value bar under a hue bar: a slider over a gradient drawn for the current hue.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gfx/material.h"
#include "engine/gui/image.h"
#include "engine/gui/slider.h"
#include "ui/colours/bar_gradient.h"

namespace Velmorant::UI {

class ColorBarTone : public engine::Component {
public:
    enum class toneType { saturation = 0, value = 1 };

    engine::Ref<engine::Slider> toneSlider;
    engine::Ref<engine::RawImage> toneBackground;
    engine::Ref<engine::Image> colorSample;
    engine::Ref<engine::Material> toneRenderMat;
    // Decides which component the slider edits; the gradient is drawn from hue and the remaining
    // one.
    toneType tType = toneType::saturation;
    float hue = 0, saturation = 0, value = 0;
    int colorPickerId = 0;
    // Called with the new component on slider moves, not from SetValue; may be empty.
    std::function<void(float)> toneValueChanged;

    void Init(std::function<void(float)> onValueChanged, int id);
    void SetValue(float h, float s, float v, bool initial = false);
    // Releases the gradient; the next SetValue asks for a redraw.
    void Clear() { gradient_.Release(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { Clear(); }
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override;
    std::string typeName() const override { return "ColorBarTone"; }

private:
    void SliderChanged(float x);
    void DrawSample();

    BarGradient gradient_;
};

}  // namespace Velmorant::UI
