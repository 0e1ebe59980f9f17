#pragma once
// New textures made from textures, render textures and cameras. Every texture returned is new and
// belongs to the caller; inputs are never changed (except by SetColorToTexture). Pixel
// coordinates count from the lower left corner.

#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"

namespace engine {
class Camera;
class RenderTexture;
class RectTransform;
class Texture;
class Texture2D;
}  // namespace engine

namespace UniUtils {

class TextureUtils {
public:
    // Turned by 90 degrees: clockwise (x, y) goes to (y, W - 1 - x); counter-clockwise to (H - 1 - y, x).
    static engine::Texture2D& RotateTexture(const engine::Texture& source, bool clockwise);
    // Every row reversed.
    static engine::Texture2D& MirrorTexture(const engine::Texture& tex);
    static void SetColorToTexture(engine::Texture2D& texture, const engine::Color& color);
    static engine::Texture2D& ToTexture2D(const engine::RenderTexture& rt);
    // The centred square of side min(width, height).
    static engine::Texture2D& ToMiddleSquareTexture2D(const engine::RenderTexture& rt);
    // As above; for a portrait source the square starts at (height * yCenter) - (side * 0.5), truncated.
    static engine::Texture2D& ToMiddleSquareTexture2D(const engine::RenderTexture& rt, float yCenter);
    // Alpha becomes min(newAlpha, pixel alpha).
    static engine::Texture2D& ApplyTextureAlpha(const engine::Texture& tex, float newAlpha);
    // Alpha becomes min(pixel alpha, mask alpha); none when the sizes differ.
    static engine::Texture2D* ApplyTextureAlpha(const engine::Texture& tex, const engine::Texture& alphaMask);

};

}  // namespace UniUtils
