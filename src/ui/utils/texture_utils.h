#pragma once
// New textures made from textures, render textures and cameras. Every texture returned is new and
// belongs to the caller; inputs are never changed (except by SetColorToTexture). Pixel
// coordinates count from the lower left corner.

#include <span>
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

    // The full-screen view of the cameras (rendered in list order) at a height of side pixels, cut to
    // the rect's aspect around the screen's vertical centre (not at the rect's position). The rect
    // gives only its size; useAnchors is accepted for callers and has no effect. None without
    // cameras or rect, or for a size that comes out empty. Null entries in the list are skipped.
    static engine::Texture2D* RenderTextureFromCamera(std::span<engine::Camera* const> renderingCameras,
                                                      const engine::RectTransform* recordingRect,
                                                      int biggerTextureSideSize, bool useAnchors = false);
    // Exactly the screen area between the rect's anchors, its longer side biggerTextureSideSize.
    static engine::Texture2D* RenderTextureFromCameraByAnchors(
        std::span<engine::Camera* const> renderingCameras, const engine::RectTransform* recordingRect,
        int biggerTextureSideSize);
    // The text element alone, through a camera that sees only its canvas, at twice the canvas
    // resolution (its longer side held to kMaxTextSide, beyond any output's size). The text is
    // moved to its parent's origin and unrotated, the camera framed on its rectangle for the
    // render, and both put back afterwards. None when the sizes come out empty.
    static engine::Texture2D* CreateTextureFromText(engine::Camera& recordCamera,
                                                    engine::RectTransform& textRect,
                                                    const engine::RectTransform& canvasRect);
    static constexpr int kMaxTextSide = 4096;
};

}  // namespace UniUtils
