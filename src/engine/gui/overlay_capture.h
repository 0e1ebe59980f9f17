#pragma once
// Draws interface quads into a picture on the CPU, for captures of what the screen shows: each quad
// is taken as the axis-aligned rectangle of its corners, scaled from screen pixels to the picture,
// sampled bilinearly and alpha-blended in the order given. No clipping by masks.

#include <vector>

#include "engine/gfx/scene_renderer.h"

namespace engine {

class Texture2D;

void DrawOverlayQuads(const std::vector<OverlayQuad>& quads, Texture2D& target, float scaleX, float scaleY);

}  // namespace engine
