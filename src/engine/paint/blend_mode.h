#pragma once
// How a painter's colour meets a texel, at a strength 0..1 (the painter's opacity times its falloff
// and the touch pressure). Colours are straight (not premultiplied) RGBA.
//   AlphaBlend  the colour laid over the texel ("over"), its alpha times the strength
//   Erase       the texel's alpha lowered by the colour's alpha times the strength
//   Replace     the texel moved towards the colour, all four channels, by the strength

#include <cstdint>

#include "engine/math/color.h"

namespace engine::paint {

// (Named apart from the renderer's BlendMode of gfx/shader.h.)
enum class BlendMode { AlphaBlend, Erase, Replace };

// One texel (RGBA32 bytes, updated in place).
void BlendTexel(BlendMode mode, uint8_t* texel, const Color& color, float strength);

}  // namespace engine::paint
