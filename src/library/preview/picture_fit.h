#pragma once
// Sizing of pictures downloaded for the item preview: shown at most 1024 pixels on a side, and
// boxed against their parent frame by their aspect.

#include "engine/math/vector.h"

namespace engine {
class Texture2D;
}

namespace Library {

// The box of a picture of the size in a parent frame: a wide picture (width over height above 1)
// takes the parent's height, any other its width, the other side following the aspect. A picture or
// parent without area gives the parent's box.
engine::Vector2 AspectBox(engine::Vector2 parent, int width, int height);

// Scales the texture down in place so that neither side exceeds StickerLoadingTool::MaxTextureSize.
void CapShownSize(engine::Texture2D& texture);

}  // namespace Library
