/*
 * Declares two components that hold a label and one colour for each state of a toggle, with a
 * method that takes the state as a flag. They differ in where the toggle comes from: one exposes
 * it as a public field, while the other keeps it out of reach of outside code.
 */
#pragma once
// Toggles that colour a text label by their state, and the button-with-label record of the
// editor's button toggle group.

#include <string>

#include "engine/core/component.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "engine/math/color.h"

class ToggleWithTextColor : public engine::Component {
public:
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::Text> label;  // optional
    engine::Color activeColor = engine::Color::white;
    engine::Color inactiveColor = engine::Color::gray;

    void Start() override;
    void OnDestroy() override;
    void SetActiveLabelColor(bool isActive);

    std::string typeName() const override { return "ToggleWithTextColor"; }
};

class ToggleTextColorController : public engine::Component {
public:
    engine::Color activeColor = engine::Color::white;
    engine::Color inActiveColor = engine::Color::gray;
    engine::Ref<engine::Text> text;

    void Start() override;
    void OnDestroy() override;
    void SetColor(bool isActive);

    std::string typeName() const override { return "ToggleTextColorController"; }

private:
    // Private, so code that sets up this component can assign the text and both colours but not
    // the toggle.
    engine::Ref<engine::Toggle> toggle;
};

struct ButtonWithText {
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> text;
};
