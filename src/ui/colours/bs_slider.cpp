/*
 * Each initialiser first runs Begin, which drops the previous callbacks and sets up the slider,
 * then stores its own callback and writes the title. From then on a slider change goes through
 * ValueChanged, which refreshes title and knob before the mode picks the callback to run. The
 * widget can be initialised again in another mode, because the slider listener is added once and
 * looks up the current mode at each change.
 */
#include "ui/colours/bs_slider.h"

#include <cmath>
#include <cstdio>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"

namespace Velmorant::Avatars::UI {

namespace {
// Halves round away from zero (0.125 shows as 0.13).
std::string Format(const char* format, float x, double scale) {
    char text[32];
    // Rounding comes before printing because printf alone may turn an exact half such as 0.125
    // into 0.12. snprintf cuts longer output to fit the buffer.
    std::snprintf(text, sizeof text, format, std::round(static_cast<double>(x) * scale) / scale);
    return text;
}
}  // namespace

void BSSlider::Begin(Mode mode, const std::string& name, float min, float max, float value) {
    mode_ = mode;
    name_ = name;
    // Old callbacks go before the range is touched, so a change event raised by the new limits
    // cannot reach the previous owner.
    action_ = nullptr;
    release_ = nullptr;
    debugAction_ = nullptr;
    reverse_ = false;
    if (secondTitle && mode != Mode::Material) secondTitle->gameObject().SetActive(false);
    if (!slider) return;
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    slider->SetValueWithoutNotify(value);
    // Guards against a second subscription on reuse, which would run the callback twice per
    // change.
    if (!listening_) {
        slider->onValueChanged.Add(this, &BSSlider::ValueChanged);
        listening_ = true;
    }
}

void BSSlider::InitSlider(const std::string& name, float min, float max, float value,
                          std::function<void(float)> onChange, std::function<void(float)> onRelease) {
    Begin(Mode::Set, name, min, max, value);
    action_ = std::move(onChange);
    release_ = std::move(onRelease);
    WriteTitle(value);
}

void BSSlider::InitMorphSlider(const std::string& name, float value, std::function<void(float)> action) {
    Begin(Mode::Morph, name, 0, 1, value);
    action_ = std::move(action);
    WriteTitle(value);
}

void BSSlider::InitSliderMaterial(const std::string& name, const std::string& sName, float value,
                                  std::function<void(float)> action, bool reverse) {
    Begin(Mode::Material, name, 0, 1, value);
    action_ = std::move(action);
    reverse_ = reverse;
    if (secondTitle) {
        secondTitle->SetText(sName);
        secondTitle->gameObject().SetActive(!sName.empty());
    }
    WriteTitle(value);
}

void BSSlider::InitDebugSlider(const std::string& bsName, float value,
                               std::function<void(const std::string&, float)> action) {
    Begin(Mode::Debug, bsName, -200, 200, value);
    debugAction_ = std::move(action);
    WriteTitle(value);
}

void BSSlider::OnPointerUp(engine::PointerEventData&) {
    if (mode_ == Mode::Set && release_ && slider) release_(slider->value());
}

void BSSlider::OnDestroy() {
    if (slider && listening_) slider->onValueChanged.Remove(this, &BSSlider::ValueChanged);
    listening_ = false;
}

void BSSlider::Remap(const engine::CloneMap& map) {
    map.Remap(slider);
    map.Remap(title);
    map.Remap(secondTitle);
    map.Remap(knob);
    listening_ = false;  // the copy's slider has no listener yet
}

void BSSlider::ValueChanged(float x) {
    WriteTitle(x);
    switch (mode_) {
        case Mode::Morph:
        case Mode::Set:
            if (action_) action_(x);
            break;
        case Mode::Debug:
            if (debugAction_) debugAction_(name_, x);
            break;
        case Mode::Material:
            // The title keeps the slider's own position: reversed, at 0.25 it shows 0.25 while the
            // action receives 0.75.
            if (action_) action_(reverse_ ? 1 - x : x);
            break;
        case Mode::None:
            break;
    }
}

void BSSlider::WriteTitle(float x) {
    // The knob reads the slider, not x, so the slider must hold the new value before this runs.
    if (knob && slider) {
        const float at = slider->normalizedValue();
        knob->SetAnchorMin({at, 0.5f});
        knob->SetAnchorMax({at, 0.5f});
    }
    if (!title) return;
    switch (mode_) {
        case Mode::Material:
            title->SetText(name_ + "    " + Format("%.2f", x, 100));
            break;
        case Mode::Debug:
            // The sign is written apart from the padded number, so -12.5 gives "-012.50" with
            // three whole digits, where padding the signed value would give "-12.50".
            title->SetText(name_ + " " + (x < 0 ? "-" : "") + Format("%06.2f", std::fabs(x), 100));
            break;
        default:
            title->SetText(name_);
            break;
    }
}

}  // namespace Velmorant::Avatars::UI
