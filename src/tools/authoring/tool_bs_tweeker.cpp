/*
 * Drives one row in two styles: `Init` reports changes by name, `NewInit` by index. Whichever
 * callback was set is called from `OnSliderChanged`, which `Start` subscribes to the slider, so
 * changes made before `Start` are not reported.
 */
#include "tools/authoring/tool_bs_tweeker.h"

#include <cstdio>

#include "engine/core/clone_map.h"

void TOOL_BSTweeker::Init(const std::string& name, float value, NameCallback onChange) {
    name_ = name;
    // Set without notifying, so that filling in the starting value does not come back as a change.
    if (vSlider) vSlider->SetValueWithoutNotify(value);
    ShowValue(value);
    if (bsNameText) bsNameText->SetText(name);
    nameCallback_ = std::move(onChange);
}

void TOOL_BSTweeker::NewInit(int index, const std::string& name, IndexCallback onChange) {
    name_ = name;
    index_ = index;
    if (bsNameText) bsNameText->SetText(name);
    if (sliderValueText) sliderValueText->SetText("0.000");
    indexCallback_ = std::move(onChange);
}

void TOOL_BSTweeker::Start() {
    if (vSlider) vSlider->onValueChanged.Add(this, &TOOL_BSTweeker::OnSliderChanged);
}

void TOOL_BSTweeker::OnSliderChanged(float value) {
    ShowValue(value);
    if (nameCallback_) nameCallback_(name_, value);
    // A slider value of 0.25 shows as "0.250", goes out by name as 0.25 and by index as 25.
    if (indexCallback_) indexCallback_(index_, value * 100);
}

void TOOL_BSTweeker::ShowValue(float value) {
    if (!sliderValueText) return;
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    sliderValueText->SetText(text);
}

// Points a cloned row at its own widgets, so that its slider does not drive the template's texts.
void TOOL_BSTweeker::Remap(const engine::CloneMap& map) {
    map.Remap(vSlider);
    map.Remap(sliderValueText);
    map.Remap(bsNameText);
}
