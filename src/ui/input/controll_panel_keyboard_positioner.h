#pragma once
// Lifts its panel by the on-screen keyboard's height while the keyboard is shown and puts it back
// when it is hidden; the layout changes only in frames in which the measured height changes.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {
class RectTransform;
}

class ControllPanelKeyboardPositioner : public engine::Component {
public:
    // Pixels covered by the on-screen keyboard (0 while hidden).
    static int GetKeyboardSize();

    void Start() override;
    void Update() override;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ControllPanelKeyboardPositioner>(); }
    std::string typeName() const override { return "ControllPanelKeyboardPositioner"; }

private:
    engine::RectTransform* rectTransform_ = nullptr;
    engine::Vector2 defaultAnchoredPosMin_, defaultAnchoredPosMax_, defaultSizeDelta_, defaultPos_;
    float height_ = 0;
};
