#include "ui/colours/bs_slider.h"

#include <cmath>
#include <cstdio>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"

namespace Velmorant::Avatars::UI {

void BSSlider::InitSliderMaterial(const std::string& name, const std::string& sName, float value,
                                  std::function<void(float)> action, bool reverse) {
    name_ = name;
    action_ = std::move(action);
    reverse_ = reverse;
    if (secondTitle) {
        secondTitle->SetText(sName);
        secondTitle->gameObject().SetActive(!sName.empty());
    }
    if (slider) {
        slider->SetMinValue(0);
        slider->SetMaxValue(1);
        slider->SetValueWithoutNotify(value);
        if (!listening_) {
            slider->onValueChanged.Add(this, &BSSlider::ValueChanged);
            listening_ = true;
        }
    }
    WriteTitle(value);
}

void BSSlider::OnDestroy() {
    if (slider && listening_) slider->onValueChanged.Remove(this, &BSSlider::ValueChanged);
    listening_ = false;
}

void BSSlider::Remap(const engine::CloneMap& map) {
    map.Remap(slider);
    map.Remap(title);
    map.Remap(secondTitle);
    listening_ = false;  // the copy's slider has no listener yet
}

void BSSlider::ValueChanged(float x) {
    WriteTitle(x);
    if (action_) action_(reverse_ ? 1 - x : x);
}

void BSSlider::WriteTitle(float x) {
    if (!title) return;
    // Halves round away from zero (0.125 shows as 0.13).
    char value[32];
    std::snprintf(value, sizeof value, "%.2f", std::round(static_cast<double>(x) * 100) / 100);
    title->SetText(name_ + "    " + value);
}

}  // namespace Velmorant::Avatars::UI
