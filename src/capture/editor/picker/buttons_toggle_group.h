#pragma once
// A row of buttons of which one is active, shown by the colours of its image and label.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/gui/selectable.h"
#include "engine/math/color.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

struct ButtonWithText {
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> label;  // may be empty
};

class ButtonsToggleGroup : public engine::Component {
public:
    std::vector<ButtonWithText> buttons;
    engine::Color activeButtonColor = engine::Color::white;
    engine::Color inactiveButtonColor = engine::Color::gray;
    engine::Color activeButtonTextColor = engine::Color::black;
    engine::Color inactiveButtonTextColor = engine::Color::white;

    void Start() override;
    void ActivateButtonByIndex(int index);
    void ActivateButton(engine::Button* button);
    engine::Button* activeButton() const { return activeButton_.get(); }

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ButtonsToggleGroup>(); }
    std::string typeName() const override { return "ButtonsToggleGroup"; }

private:
    engine::Ref<engine::Button> activeButton_;
};
