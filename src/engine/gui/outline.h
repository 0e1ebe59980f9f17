#pragma once
// An outline around the text of the object's Text: the glyphs drawn four more times under it in
// the effect colour, moved by +-effectDistance on both axes. Switched by the component's enabled.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Outline : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};  // pixels of the text's rectangle
    // The outline's alpha is multiplied by the text colour's.
    bool useGraphicAlpha = true;

    std::unique_ptr<Component> Clone() const override { return CloneAs<Outline>(); }
    std::string typeName() const override { return "Outline"; }
};

}  // namespace engine
