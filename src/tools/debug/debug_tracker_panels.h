#pragma once
// Developer controls for the face tracker's configuration and the AR eyes' placement.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/per_run.h"
#include "engine/gui/selectable.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"

// Steps the tracker through configuration files of the persistent data folder ("<name>.cfg"),
// restarting it through its debug entry with action-unit and mesh fitting off.
class cobfigSwitcher : public engine::Component {
public:
    std::vector<std::string> configs;  // file names without ".cfg" ("Gestures Tracker")
    engine::Ref<engine::Button> switchButton;
    engine::Ref<engine::Text> debugText;

    // The next name (the first after the last); nothing without names. A name that is not a file
    // name is shown with the refusal and not passed on.
    void NextConfig();
    // "<name>.cfg" in the persistent data folder; none for an empty name or one holding '/', '\\',
    // ".." or a control character.
    static std::optional<std::filesystem::path> ConfigurationPath(const std::string& name);
    int currentConfig() const { return current_; }

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "cobfigSwitcher"; }

private:
    int current_ = 0;
};

// Three sliders for the AR eyes' displacement; each change raises `EyesDisplacementChanged` with the
// three values. The event is made anew by each switcher that is created.
class DEBUG_ARkitEyesPosition : public engine::Component {
public:
    static inline engine::StaticEvent<float, float, float> EyesDisplacementChanged;

    engine::Ref<engine::Slider> xSlider, ySlider, zSlider;
    engine::Ref<engine::Text> xVal, yVal, zVal;

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "DEBUG_ARkitEyesPosition"; }

private:
    void XChanged(float value) { Changed(0, value); }
    void YChanged(float value) { Changed(1, value); }
    void ZChanged(float value) { Changed(2, value); }
    void Changed(int axis, float value);
};
