/*
 * Connects the widgets of a debug panel to shared events. Awake creates the events and subscribes
 * the handlers, and OnDestroy takes the same handlers off again. Button presses step an index
 * through a list and then refresh the captions, while slider moves are sent on as events carrying
 * the values of the whole slider group. Widgets are optional: each reference is tested before use,
 * so a panel with only some of them still works.
 */
#include "tools/debug/debug_configuration_switcher.h"

#include <cstdio>

#include "engine/core/log.h"
#include "facetracking/tracker/tracker_basic.h"

namespace {
// An unset slider counts as 0, so a group event always carries its full number of values.
float ValueOf(const engine::Ref<engine::Slider>& slider) { return slider ? slider->value() : 0.0f; }

template <class C>
void Bind(const engine::Ref<engine::Slider>& slider, C* target, void (C::*method)(float)) {
    if (slider) slider->onValueChanged.Add(target, method);
}
// Must be given the same target and method as Bind, since that pair identifies the handler to
// remove.
template <class C>
void Unbind(const engine::Ref<engine::Slider>& slider, C* target, void (C::*method)(float)) {
    if (slider) slider->onValueChanged.Remove(target, method);
}
}  // namespace

// Creates the events before any widget is connected, so that a handler raising one finds it there.
// A subscription added here needs its counterpart in OnDestroy.
void DEBUG_ConfigurationSwitcher::Awake() {
    UpdateShownAUs.Create().Add(this, &DEBUG_ConfigurationSwitcher::ShowAUs);
    ChangeTextureE.Create();
    DebugSliderChanged.Create();
    DebugSliderChanged2.Create();
    DebugPlaneDistanceChanged.Create();
    DebugTogglePlaneVisability.Create();
    DebugEyesSliderChanged.Create();

    if (switchB) switchB->onClick.Add(this, &DEBUG_ConfigurationSwitcher::NextConfig);
    if (switchTextureB) switchTextureB->onClick.Add(this, &DEBUG_ConfigurationSwitcher::NextTexture);
    ShowCaptions();
    for (auto* s : {&val1, &val2, &val3}) Bind(*s, this, &DEBUG_ConfigurationSwitcher::MouthChanged);
    for (auto* s : {&val4, &val5}) Bind(*s, this, &DEBUG_ConfigurationSwitcher::FaceChanged);
    if (togglePlaneVisability) togglePlaneVisability->onClick.Add(this, &DEBUG_ConfigurationSwitcher::TogglePlanes);
    Bind(planeStuckDistance, this, &DEBUG_ConfigurationSwitcher::PlaneDistanceChanged);
    for (auto* s : {&eyebs1, &eyebs2, &eyebs3, &eyebs4}) Bind(*s, this, &DEBUG_ConfigurationSwitcher::EyesChanged);
    // The slider reports only changes, so the label is filled once here. One decimal is shown:
    // 1.26 reads "1.3".
    if (planeDistanceText && planeStuckDistance) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", planeStuckDistance->value());
        planeDistanceText->SetText(text);
    }
}

void DEBUG_ConfigurationSwitcher::OnDestroy() {
    // The events stay for the run; this switcher's own handler leaves them.
    if (auto* e = UpdateShownAUs.get()) e->Remove(this, &DEBUG_ConfigurationSwitcher::ShowAUs);
    if (switchB) switchB->onClick.Remove(this, &DEBUG_ConfigurationSwitcher::NextConfig);
    if (switchTextureB) switchTextureB->onClick.Remove(this, &DEBUG_ConfigurationSwitcher::NextTexture);
    if (togglePlaneVisability) togglePlaneVisability->onClick.Remove(this, &DEBUG_ConfigurationSwitcher::TogglePlanes);
    for (auto* s : {&val1, &val2, &val3}) Unbind(*s, this, &DEBUG_ConfigurationSwitcher::MouthChanged);
    for (auto* s : {&val4, &val5}) Unbind(*s, this, &DEBUG_ConfigurationSwitcher::FaceChanged);
    Unbind(planeStuckDistance, this, &DEBUG_ConfigurationSwitcher::PlaneDistanceChanged);
    for (auto* s : {&eyebs1, &eyebs2, &eyebs3, &eyebs4}) Unbind(*s, this, &DEBUG_ConfigurationSwitcher::EyesChanged);
}

// Both indices must lie inside their lists when those are not empty. An empty configuration list
// leaves just "config: ", and a missing texture gives an empty caption.
void DEBUG_ConfigurationSwitcher::ShowCaptions() {
    if (buttonTitle)
        buttonTitle->SetText("config: " + (configs.empty() ? std::string() : configs[static_cast<size_t>(currConfig)]));
    if (texButtonTitle) {
        const auto& texture = textures.empty() ? engine::Ref<engine::Texture>() : textures[static_cast<size_t>(currTexture)];
        texButtonTitle->SetText(texture ? texture->name() : std::string());
    }
}

void DEBUG_ConfigurationSwitcher::NextConfig() {
    if (configs.empty()) return;
    // Steps before applying, so the first press selects entry 1 and not entry 0. With three
    // entries the index runs 0, 1, 2, 0; with one it stays 0 and the tracker is reinitialised with
    // the same name.
    currConfig = (currConfig + 1) % static_cast<int>(configs.size());
    const auto& name = configs[static_cast<size_t>(currConfig)];
    if (tracker) tracker->ReinitTracker(name);
    ShowCaptions();
}

void DEBUG_ConfigurationSwitcher::NextTexture() {
    if (textures.empty()) return;
    currTexture = (currTexture + 1) % static_cast<int>(textures.size());
    // Passes a plain pointer, which is null when the list entry is unset.
    ChangeTextureE.RaiseIfExists(textures[static_cast<size_t>(currTexture)].get());
    ShowCaptions();
}

void DEBUG_ConfigurationSwitcher::ShowAUs(const std::string& text) {
    if (AUs) AUs->SetText(text);
}

// The sliders report their present values together: the one that moved already holds its new one.
void DEBUG_ConfigurationSwitcher::MouthChanged(float) {
    engine::Log::Info("DebugSliderChanged (" + ShortestNumber(ValueOf(val1)) + ", " + ShortestNumber(ValueOf(val2)) +
                      ", " + ShortestNumber(ValueOf(val3)) + ")");
    DebugSliderChanged.RaiseIfExists(ValueOf(val1), ValueOf(val2), ValueOf(val3));
}

void DEBUG_ConfigurationSwitcher::FaceChanged(float) {
    DebugSliderChanged2.RaiseIfExists(ValueOf(val4), ValueOf(val5));
}

// The argument is ignored because it does not tell which of the four sliders moved; all four are
// read afresh.
void DEBUG_ConfigurationSwitcher::EyesChanged(float) {
    DebugEyesSliderChanged.RaiseIfExists(ValueOf(eyebs1), ValueOf(eyebs2), ValueOf(eyebs3), ValueOf(eyebs4));
}

// A single slider drives this event, so the reported value can be used directly. The label follows
// with the same format as in Awake.
void DEBUG_ConfigurationSwitcher::PlaneDistanceChanged(float value) {
    DebugPlaneDistanceChanged.RaiseIfExists(value);
    if (planeDistanceText) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", value);
        planeDistanceText->SetText(text);
    }
}

void DEBUG_ConfigurationSwitcher::TogglePlanes() { DebugTogglePlaneVisability.RaiseIfExists(); }
