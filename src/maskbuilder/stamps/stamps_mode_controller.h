#pragma once
// The stamp kind buttons: the pressed one shows active, the others inactive, and the kind is
// announced on the stamp panel's kind event.

#include <string>

#include "engine/core/component.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/math/color.h"

namespace MasksBuilder {

// A mode button's look: active or not.
class DrawButtonController : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> image;
    engine::Color activeColor{1, 0.78f, 0.25f, 1}, inactiveColor{1, 1, 1, 1};
    bool isActive = false;
    void SetActive(bool active);
    std::string typeName() const override { return "DrawButtonController"; }
};

class StampsModeController : public engine::Component {
public:
    engine::Ref<engine::GameObject> buttonPanel;
    engine::Ref<DrawButtonController> lips, eShadows, eyeLine, stamps;

    void ModeSelected(DrawButtonController* pressed);
    void ShowStampButtons();
    void DeselectAll();

    void Start() override;
    std::string typeName() const override { return "StampsModeController"; }
};

}  // namespace MasksBuilder
