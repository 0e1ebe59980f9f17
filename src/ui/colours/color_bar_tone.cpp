/*
 * Drives one component of a colour, chosen by the bar's type, and draws a gradient from the other
 * two. Values set by the owner arrive through SetValue and raise nothing, while a user's drag goes
 * through SliderChanged to the owner's callback. That split keeps two linked bars from triggering
 * each other.
 */
#include "ui/colours/color_bar_tone.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "ui/colours/pointer_handler.h"

namespace Velmorant::UI {

std::unique_ptr<engine::Component> ColorBarTone::Clone() const {
    auto copy = std::make_unique<ColorBarTone>(*this);
    copy->gradient_ = BarGradient();  // the copy draws its own
    return copy;
}

void ColorBarTone::Remap(const engine::CloneMap& map) {
    map.Remap(toneSlider);
    map.Remap(toneBackground);
    map.Remap(colorSample);
}

void ColorBarTone::Init(std::function<void(float)> onValueChanged, int id) {
    if (auto* handler = gameObject().GetComponent<PointerHandler>()) {
        handler->Init([sample = colorSample](bool down) {
            if (sample) sample->gameObject().SetActive(down);
        });
    }
    toneValueChanged = std::move(onValueChanged);
    colorPickerId = id;
}

// For a value bar, SetValue(0.5, 0.2, 0.8) puts the slider at 0.8 and draws the gradient with hue
// 0.5 and saturation 0.2.
void ColorBarTone::SetValue(float h, float s, float v, bool) {
    hue = h;
    saturation = s;
    value = v;
    DrawSample();
    if (toneSlider) toneSlider->SetValueWithoutNotify(tType == toneType::value ? value : saturation);
    gradient_.Redraw(toneBackground.get(), toneRenderMat.get(), [this](engine::Material& m) {
        m.SetFloat("_hue", hue);
        if (tType == toneType::value)
            m.SetFloat("_saturation", saturation);
        else
            m.SetFloat("_value", value);
    });
}

void ColorBarTone::OnEnable() {
    if (toneSlider) toneSlider->onValueChanged.Add(this, &ColorBarTone::SliderChanged);
}

void ColorBarTone::OnDisable() {
    if (toneSlider) toneSlider->onValueChanged.Remove(this, &ColorBarTone::SliderChanged);
}

void ColorBarTone::SliderChanged(float x) {
    if (tType == toneType::value)
        value = x;
    else
        saturation = x;
    // The component is stored before the callback runs, and the sample is drawn afterwards, so it
    // includes anything the owner set meanwhile.
    if (toneValueChanged) toneValueChanged(x);
    DrawSample();
}

void ColorBarTone::DrawSample() {
    if (colorSample) colorSample->color = engine::Color::HSVToRGB(hue, saturation, value);
}

}  // namespace Velmorant::UI
