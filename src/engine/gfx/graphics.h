#pragma once
// Full-screen passes, read-back of rendered pixels and line overlays.

#include <cstddef>
#include <span>

#include "engine/gfx/texture.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Camera;
class Material;
class RenderTexture;
class Texture2D;

// One end of a segment for Graphics::DrawLines, in world space.
struct LineVertex {
    Vector3 position;
    Color color;
};

class Graphics {
public:
    static constexpr size_t kMaxLineSegments = 1000000;

    // Draws vertex pairs as one-pixel segments into the camera's current target (call it from
    // OnPostRender), clipped at the near plane and the target's edges and depth-tested against its
    // depth. Each point is its vertex colour times the material's "_Color", blended and writing
    // depth as the material's first pass says. False (logged) for an odd count, more than
    // kMaxLineSegments, or a camera without a target.
    static bool DrawLines(Camera& camera, std::span<const LineVertex> vertices, const Material& material);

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
