#pragma once
// A two-colour gradient over the object's image: the image's colour is multiplied by a colour that
// runs from color1 to color2 (top to bottom, or left to right), drawn in bands. Switched by the
// component's enabled.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

class GradientEffect : public Component {
public:
    enum class Direction { Vertical, Horizontal };
    static constexpr int kBands = 32;

    Color color1 = Color::white;
    Color color2 = Color::black;
    Direction direction = Direction::Vertical;

    // The gradient colour at t, 0 at color1's edge and 1 at color2's.
    Color ColorAt(float t) const { return Color::Lerp(color1, color2, t); }

    std::unique_ptr<Component> Clone() const override { return CloneAs<GradientEffect>(); }
    std::string typeName() const override { return "GradientEffect"; }
};

}  // namespace engine
