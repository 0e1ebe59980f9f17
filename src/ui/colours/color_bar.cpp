/*
 * Keeps one colour as hue, saturation and value, and passes each change to the controller as a
 * preview under the bar's id. The hue slider reports here directly, while the two tone bars report
 * through callbacks set in Init. Whichever part moves, the stored component is updated first, then
 * the bars whose gradient depends on it, and the preview goes out last.
 */
#include "ui/colours/color_bar.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "ui/colours/color_picker_controller.h"
#include "ui/colours/pointer_handler.h"

namespace Velmorant::UI {

std::unique_ptr<engine::Component> ColorBar::Clone() const {
    auto copy = std::make_unique<ColorBar>(*this);
    // The copied gradient is replaced by a fresh one, so releasing the copy's gradient does not
    // act through the source's member.
    copy->gradient_ = BarGradient();
    return copy;
}

void ColorBar::Remap(const engine::CloneMap& map) {
    map.Remap(slider);
    map.Remap(background);
    map.Remap(colorSample);
    map.Remap(barTitle);
    map.Remap(saturationSlider);
    map.Remap(valueSlider);
    map.Remap(debugColor);
}

void ColorBar::Init(bool, ColorPickerController* owner, engine::Color dColor, int id, const std::string& name) {
    colorID = id;
    controller = owner;
    gradient_.Redraw(background.get(), hueMat.get());
    // The components must be filled before SetTones passes them to both bars.
    engine::Color::RGBToHSV(dColor, h, s, v);
    // The handle sits at h / 1.1 while the colour keeps h until the slider moves.
    if (slider) slider->SetValueWithoutNotify(h / 1.1f);
    if (saturationSlider) saturationSlider->Init([this](float x) { SaturationChanged(x); }, id);
    if (valueSlider) valueSlider->Init([this](float x) { ValueChanged(x); }, id);
    SetTones();
    if (!name.empty() && barTitle) {
        barTitle->SetText(name);
        barTitle->gameObject().SetActive(true);
    }
    if (slider) {
        if (auto* handler = slider->gameObject().GetComponent<PointerHandler>()) {
            // The swatch shows only while the pointer is down. The lambda holds its own reference
            // and checks it on each call.
            handler->Init([sample = colorSample](bool down) {
                if (sample) sample->gameObject().SetActive(down);
            });
        }
    }
}

std::optional<engine::Color> ColorBar::GetColor() {
    const engine::Color color = engine::Color::HSVToRGB(h, s, v);
    if (debugColor) debugColor->SetText(color.ToHex());
    return engine::Color(color.r, color.g, color.b, 1);
}

void ColorBar::Clear() {
    gradient_.Release();
    if (saturationSlider) saturationSlider->Clear();
    if (valueSlider) valueSlider->Clear();
}

void ColorBar::SetColor(const engine::Color& color) {
    engine::Color::RGBToHSV(color, h, s, v);
    // Set silently, so HueChanged does not run as well and the preview is raised once, below.
    if (slider) slider->SetValueWithoutNotify(h);
    SetTones();
    RaisePreview();
}

void ColorBar::OnEnable() {
    if (slider) slider->onValueChanged.Add(this, &ColorBar::HueChanged);
}

void ColorBar::OnDisable() {
    if (slider) slider->onValueChanged.Remove(this, &ColorBar::HueChanged);
}

void ColorBar::HueChanged(float x) {
    h = x;
    SetTones();
    if (colorSample) colorSample->color = engine::Color::HSVToRGB(h, s, v);
    RaisePreview();
}

void ColorBar::SaturationChanged(float x) {
    s = x;
    // The saturation bar already holds x and its gradient does not use saturation, so only the
    // value bar is redrawn.
    if (valueSlider) valueSlider->SetValue(h, x, v);
    RaisePreview();
}

void ColorBar::ValueChanged(float x) {
    v = x;
    if (saturationSlider) saturationSlider->SetValue(h, s, x);
    RaisePreview();
}

void ColorBar::SetTones() {
    if (valueSlider) valueSlider->SetValue(h, s, v);
    if (saturationSlider) saturationSlider->SetValue(h, s, v);
}

void ColorBar::RaisePreview() {
    // GetColor here never returns an empty optional, so the dereference holds. It also refreshes
    // the hex text.
    if (controller) controller->OnColorPickedPreview.Raise(*GetColor(), colorID);
}

}  // namespace Velmorant::UI
