/*
 * Wires developer controls to the face tracker and the AR eyes. A button press advances through a
 * list of configuration names, turns the chosen one into a path under the persistent data folder
 * and hands it to the native tracker library. Three sliders share one handler, which writes the
 * changed axis's label and raises a static event with all three values. Each listener added in
 * Start or Awake is taken off again in OnDestroy, so the two must be kept matched.
 */
#include "tools/debug/debug_tracker_panels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "facetracking/tracker/visage_native.h"

void cobfigSwitcher::Start() {
    if (switchButton) switchButton->onClick.Add(this, &cobfigSwitcher::NextConfig);
}

void cobfigSwitcher::OnDestroy() {
    if (switchButton) switchButton->onClick.Remove(this, &cobfigSwitcher::NextConfig);
}

std::optional<std::filesystem::path> cobfigSwitcher::ConfigurationPath(const std::string& name) {
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        // Compared as unsigned: where char is signed, the UTF-8 bytes from 0x80 up would be
        // negative and pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
    if (name.empty() || control || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos)
        return std::nullopt;
    return engine::files::JoinUnder(engine::Paths::persistentDataPath(), name + ".cfg");
}

void cobfigSwitcher::NextConfig() {
    if (configs.empty()) return;
    // The index moves before the name is checked, so a refused name is passed over on the next
    // press. With three names it runs 0, 1, 2, 0.
    current_ = current_ + 1 >= static_cast<int>(configs.size()) ? 0 : current_ + 1;
    const std::string& name = configs[static_cast<size_t>(current_)];
    const auto path = ConfigurationPath(name);
    if (!path) {
        engine::Log::Warning("Not a configuration name: \"" + name + "\"");
        if (debugText) debugText->SetText(name + ": not a configuration name");
        return;
    }
    const int status = FaceTracker::VisageNative::Library().SetTrackerConfiguration(path->c_str(), 0, 0);
    engine::Log::Info("Tracker configuration " + path->string() + (status == 0 ? "" : ": cannot be read"));
    if (debugText) debugText->SetText(name);
}

void DEBUG_ARkitEyesPosition::Awake() {
    EyesDisplacementChanged.Recreate();
    if (xSlider) xSlider->onValueChanged.Add(this, &DEBUG_ARkitEyesPosition::XChanged);
    if (ySlider) ySlider->onValueChanged.Add(this, &DEBUG_ARkitEyesPosition::YChanged);
    if (zSlider) zSlider->onValueChanged.Add(this, &DEBUG_ARkitEyesPosition::ZChanged);
}

void DEBUG_ARkitEyesPosition::OnDestroy() {
    if (xSlider) xSlider->onValueChanged.Remove(this, &DEBUG_ARkitEyesPosition::XChanged);
    if (ySlider) ySlider->onValueChanged.Remove(this, &DEBUG_ARkitEyesPosition::YChanged);
    if (zSlider) zSlider->onValueChanged.Remove(this, &DEBUG_ARkitEyesPosition::ZChanged);
}

void DEBUG_ARkitEyesPosition::Changed(int axis, float value) {
    engine::Text* shown[] = {xVal.get(), yVal.get(), zVal.get()};
    if (shown[axis]) {
        // "000": a whole number of at least three digits.
        char text[32];
        std::snprintf(text, sizeof text, "%03.0f", static_cast<double>(value));
        shown[axis]->SetText(text);
    }
    float values[3] = {xSlider ? xSlider->value() : 0, ySlider ? ySlider->value() : 0, zSlider ? zSlider->value() : 0};
    // The changed axis takes the value handed in, the others their sliders' values, a missing
    // slider counting as 0: y moved to 12 with x at 5 and no z slider raises (5, 12, 0).
    values[axis] = value;
    EyesDisplacementChanged.RaiseIfExists(values[0], values[1], values[2]);
}
