#pragma once
// Full-screen passes and read-back of rendered pixels.

#include "engine/gfx/texture.h"
#include "engine/math/rect.h"

namespace engine {

class Material;
class RenderTexture;
class Texture2D;

class Graphics {
public:
    // Runs a pass of the material's shader (every pass, in order, for -1) over the whole of dest,
    // with source as the pass's main texture (ShadingContext::mainTexture) at uv 0..1 across dest.
    // Without a material the source is copied (bilinear when sizes differ). Depth is untouched.
    // dest is created when it is not. Source and dest may be the same texture.
    static void Blit(const Texture& source, RenderTexture& dest, const Material* material = nullptr,
                     int pass = -1);

    // Copies a region of a render texture (pixels, from the bottom-left; fractions are dropped) into
    // dest at (destX, destY), converting to dest's format. Call dest.Apply() afterwards as for any
    // pixel change. False (error logged, nothing copied) when the region leaves either texture or the
    // source has no storage.
    static bool ReadPixels(const RenderTexture& source, const Rect& region, Texture2D& dest, int destX = 0,
                           int destY = 0);
    // Copies every pixel of source into dest, which must have the same size and format (else false,
    // error logged, nothing copied).
    static bool CopyTexture(const Texture& source, Texture& dest);
    // A new texture (owned by the caller) holding the whole render texture.
    static Texture2D& ToTexture2D(const RenderTexture& source, TextureFormat format = TextureFormat::RGBA32);
};

}  // namespace engine
