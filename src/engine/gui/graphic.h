#pragma once
// The base of visible interface elements: a colour, and whether raycasts hit it.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::white;
    // Multiplied into the colour when drawn; a Selectable's state tint.
    Color tint = Color::white;
    bool raycastTarget = true;

    // The object's RectTransform; none on an object with a plain transform (never hit then).
    RectTransform* rectTransform() const;
    // The nearest canvas on the object or above it.
    Canvas* canvas() const;
    // Whether the screen point lies on this graphic: inside its rectangle.
    virtual bool Raycast(Vector2 screenPoint) const;

    // Tells the layout above that this graphic's sizes changed.
    void SetLayoutDirty();

    void OnEnable() override { SetLayoutDirty(); }
    void OnDisable() override { SetLayoutDirty(); }

    std::unique_ptr<Component> Clone() const override { return CloneAs<Graphic>(); }
    std::string typeName() const override { return "Graphic"; }
};

}  // namespace engine
