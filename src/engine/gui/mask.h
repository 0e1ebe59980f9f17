#pragma once
// Clipping: nothing below a mask is hit by a raycast outside the mask's rectangle.

#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {

// Clips to the rectangle of its object.
class RectMask2D : public Component {
public:
    std::unique_ptr<Component> Clone() const override { return CloneAs<RectMask2D>(); }
    std::string typeName() const override { return "RectMask2D"; }
};

// Clips to the rectangle of its object's graphic; the graphic itself may be hidden.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
    std::unique_ptr<Component> Clone() const override { return CloneAs<Mask>(); }
    std::string typeName() const override { return "Mask"; }
};

}  // namespace engine
