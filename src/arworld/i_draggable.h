#pragma once
// An object dragged in the AR view (the custom planes' corners and edit buttons): the plane-edit
// touch test hands it the touch that begins on it.

#include "engine/math/vector.h"

class IDraggable {
public:
    virtual ~IDraggable() = default;
    // The touch's screen position in pixels.
    virtual void BeginDrag(engine::Vector2 screenPosition) = 0;
};
