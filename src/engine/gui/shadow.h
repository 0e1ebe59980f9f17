#pragma once
// A drop shadow under the graphics of the object (image, raw image or text): each drawn once more
// first, moved by effectDistance, in the effect colour (the picture's own alpha kept). Switched by
// the component's enabled.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Shadow : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};  // pixels of the graphic's rectangle
    // The shadow's alpha is multiplied by the graphic colour's.
    bool useGraphicAlpha = true;

    std::unique_ptr<Component> Clone() const override { return CloneAs<Shadow>(); }
    std::string typeName() const override { return "Shadow"; }
};

}  // namespace engine
