/*
 * Declares the sampler that the colour panel creates when it uses bars. Init must run before use,
 * since it sets the id, the controller and the callbacks of the tone bars.
 */
#pragma once
// An HSV colour bar: a hue slider over a hue gradient with a saturation and a value bar under it.

#include <memory>
#include <optional>
#include <string>

#include "engine/gfx/material.h"
#include "engine/gui/image.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "ui/colours/bar_gradient.h"
#include "ui/colours/color_bar_tone.h"
#include "ui/colours/color_sampler_base.h"

namespace Velmorant::UI {

class ColorBar : public ColorSamplerBase {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::RawImage> background;
    engine::Ref<engine::Image> colorSample;
    engine::Ref<engine::Text> barTitle;
    engine::Ref<ColorBarTone> saturationSlider;
    engine::Ref<ColorBarTone> valueSlider;
    engine::Ref<engine::Material> hueMat;
    engine::Ref<engine::Text> debugColor;
    // The colour being edited. The tone bars hold copies that SetTones refreshes.
    float h = 0, s = 0, v = 0;
    // Not owned; null until Init, and while it is null no preview is raised.
    ColorPickerController* controller = nullptr;
    int colorID = 0;

    void Init(bool singleMode, ColorPickerController* controller, engine::Color dColor, int id,
              const std::string& name) override;
    // Opaque in each case: alpha is set to 1.
    std::optional<engine::Color> GetColor() override;
    void Clear() override;
    void SetColor(const engine::Color& color);

    // The hue listener lives only between enable and disable, so slider moves outside that span
    // leave h unchanged.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { gradient_.Release(); }
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override;
    std::string typeName() const override { return "ColorBar"; }

private:
    void HueChanged(float x);
    void SaturationChanged(float x);
    void ValueChanged(float x);
    void SetTones();
    void RaisePreview();

    BarGradient gradient_;
};

}  // namespace Velmorant::UI
