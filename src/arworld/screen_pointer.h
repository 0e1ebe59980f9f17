#pragma once
// The primary pointer as the AR handles read it (the first touch, else the mouse), and rays from
// an AR camera through screen pixels. Touch positions are screen pixels while a camera may draw
// into a smaller texture, so rays go through the viewport point.

#include "engine/gfx/camera.h"
#include "engine/math/ray.h"
#include "engine/math/vector.h"

namespace ARTracking {

struct PrimaryPointer {
    bool down = false;  // went down this frame
    bool up = false;    // went up this frame
    engine::Vector2 position;  // screen pixels

    static PrimaryPointer Current();
};

engine::Ray ScreenRay(const engine::Camera& camera, engine::Vector2 screenPixels);
// A screen point in pixels as a fraction of the screen.
engine::Vector2 ScreenToViewport(engine::Vector2 screenPixels);
// A screen point over an interface element that takes touches.
bool OverInterface(engine::Vector2 screenPixels);

}  // namespace ARTracking
