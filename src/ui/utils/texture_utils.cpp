#include "ui/utils/texture_utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/rect_transform.h"
#include "engine/math/rect.h"

using engine::AssetStore;
using engine::Camera;
using engine::Color32;
using engine::RenderTexture;
using engine::Texture2D;
using engine::Vector2;
using engine::Vector3;

namespace UniUtils {
namespace {
// The pixels of any texture, bottom row first.
std::vector<Color32> Pixels(const engine::Texture& t) { return t.GetPixels32(); }

Texture2D& NewTexture(int w, int h, const std::vector<Color32>& pixels) {
    auto& out = AssetStore::Create<Texture2D>(w, h);
    out.SetPixels32(pixels);
    out.Apply();
    return out;
}

Texture2D& ReadRegion(const engine::RenderTexture& rt, int x0, int y0, int w, int h) {
    auto src = Pixels(rt);
    std::vector<Color32> out(static_cast<size_t>(w) * h);
    // A render texture without storage reads as transparent.
    if (src.size() != static_cast<size_t>(rt.width()) * rt.height()) return NewTexture(w, h, out);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = x0 + x, sy = y0 + y;
            if (sx >= 0 && sy >= 0 && sx < rt.width() && sy < rt.height())
                out[static_cast<size_t>(y) * w + x] = src[static_cast<size_t>(sy) * rt.width() + sx];
        }
    return NewTexture(w, h, out);
}

// A render texture owned by one call (ARGB32 colour, 24-bit depth), destroyed when it goes.
class Temporary {
public:
    Temporary(int w, int h, int depthBits = 24) : rt_(&AssetStore::Create<RenderTexture>(w, h, depthBits)) {
        rt_->wrapMode = engine::TextureWrapMode::Clamp;
        rt_->Create();
    }
    ~Temporary() { engine::Object::DestroyImmediate(rt_); }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    RenderTexture& operator*() const { return *rt_; }
    RenderTexture* operator->() const { return rt_; }

private:
    RenderTexture* rt_;
};

// One render of the camera into target; the camera keeps its own target afterwards.
void RenderOnceInto(Camera& camera, RenderTexture& target) {
    engine::Ref<RenderTexture> own = camera.targetTexture;
    camera.targetTexture = engine::Ref<RenderTexture>(target);
    camera.Render();
    camera.targetTexture = own;
}

// Fills dest with the region of source at offset (fractions of source) spanning scale times its
// size, sampled bilinearly at dest's pixel centres with edges clamped.
void CopyScaled(const RenderTexture& source, RenderTexture& dest, Vector2 scale, Vector2 offset) {
    if (!dest.Create()) return;
    auto out = dest.colorBuffer();
    const int w = dest.width(), h = dest.height();
    for (int y = 0; y < h; ++y) {
        float v = offset.y + scale.y * (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        for (int x = 0; x < w; ++x) {
            float u = offset.x + scale.x * (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            Color32 c(source.GetPixelBilinear(u, v));
            size_t i = (static_cast<size_t>(y) * w + x) * 4;
            out[i] = c.r;
            out[i + 1] = c.g;
            out[i + 2] = c.b;
            out[i + 3] = c.a;
        }
    }
    dest.IncrementUpdateCount();
}

// Renders the cameras into a source of sw x sh, copies the scaled and offset band of it into a
// dw x dh result and reads that back.
Texture2D* RenderBand(std::span<Camera* const> cameras, int sw, int sh, int dw, int dh, Vector2 scale,
                      Vector2 offset) {
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || sw > engine::kMaxTextureSize ||
        sh > engine::kMaxTextureSize || dw > engine::kMaxTextureSize || dh > engine::kMaxTextureSize) {
        engine::Log::Error("TextureUtils: cannot render a camera view of " + std::to_string(sw) + "x" +
                           std::to_string(sh) + " into " + std::to_string(dw) + "x" + std::to_string(dh));
        return nullptr;
    }
    Temporary source(sw, sh), dest(dw, dh);
    for (Camera* camera : cameras)
        if (camera) RenderOnceInto(*camera, *source);
    CopyScaled(*source, *dest, scale, offset);
    return &TextureUtils::ToTexture2D(*dest);
}
}  // namespace

Texture2D& TextureUtils::RotateTexture(const engine::Texture& source, bool clockwise) {
    const int W = source.width(), H = source.height();
    auto src = Pixels(source);
    // The result is H wide and W high.
    std::vector<Color32> out(src.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int nx = clockwise ? y : H - 1 - y;
            int ny = clockwise ? W - 1 - x : x;
            out[static_cast<size_t>(ny) * H + nx] = src[static_cast<size_t>(y) * W + x];
        }
    return NewTexture(H, W, out);
}

Texture2D& TextureUtils::MirrorTexture(const engine::Texture& tex) {
    const int W = tex.width(), H = tex.height();
    auto px = Pixels(tex);
    for (int y = 0; y < H; ++y)
        std::reverse(px.begin() + static_cast<long>(y) * W, px.begin() + static_cast<long>(y + 1) * W);
    return NewTexture(W, H, px);
}

void TextureUtils::SetColorToTexture(Texture2D& texture, const engine::Color& color) {
    std::vector<Color32> px(static_cast<size_t>(texture.width()) * texture.height(), Color32(color));
    texture.SetPixels32(px);
    texture.Apply();
}

Texture2D& TextureUtils::ToTexture2D(const engine::RenderTexture& rt) {
    return ReadRegion(rt, 0, 0, rt.width(), rt.height());
}

Texture2D& TextureUtils::ToMiddleSquareTexture2D(const engine::RenderTexture& rt) {
    int s = std::min(rt.width(), rt.height());
    if (rt.width() < rt.height()) return ReadRegion(rt, 0, static_cast<int>((rt.height() - s) * 0.5), s, s);
    return ReadRegion(rt, static_cast<int>((rt.width() - s) * 0.5), 0, s, s);
}

Texture2D& TextureUtils::ToMiddleSquareTexture2D(const engine::RenderTexture& rt, float yCenter) {
    int s = std::min(rt.width(), rt.height());
    if (rt.width() < rt.height())
        return ReadRegion(rt, 0, static_cast<int>(rt.height() * yCenter) - static_cast<int>(s * 0.5f), s, s);
    return ReadRegion(rt, static_cast<int>((rt.width() - s) * 0.5), 0, s, s);
}

Texture2D& TextureUtils::ApplyTextureAlpha(const engine::Texture& tex, float newAlpha) {
    auto px = Pixels(tex);
    auto limit = Color32(engine::Color{0, 0, 0, std::clamp(newAlpha, 0.0f, 1.0f)}).a;
    for (auto& p : px) p.a = std::min(p.a, limit);
    return NewTexture(tex.width(), tex.height(), px);
}

Texture2D* TextureUtils::ApplyTextureAlpha(const engine::Texture& tex, const engine::Texture& alphaMask) {
    if (tex.width() != alphaMask.width() || tex.height() != alphaMask.height()) return nullptr;
    auto px = Pixels(tex);
    auto mask = Pixels(alphaMask);
    for (size_t i = 0; i < px.size(); ++i) px[i].a = std::min(px[i].a, mask[i].a);
    return &NewTexture(tex.width(), tex.height(), px);
}

Texture2D* TextureUtils::RenderTextureFromCamera(std::span<Camera* const> renderingCameras,
                                                 const engine::RectTransform* recordingRect, int side,
                                                 bool /*useAnchors*/) {
    if (renderingCameras.empty() || !recordingRect) return nullptr;
    const engine::Rect r = recordingRect->rect();
    const int rectW = static_cast<int>(r.width), rectH = static_cast<int>(r.height);
    if (rectW <= 0 || engine::Screen::height() <= 0) {
        engine::Log::Error("TextureUtils: cannot render into an empty rectangle");
        return nullptr;
    }
    // The view of the screen's shape with `side` on its wider side (its height on a portrait screen).
    const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    const int W = aspect > 1 ? side : static_cast<int>(aspect * static_cast<float>(side));
    const int viewH = aspect > 1 ? static_cast<int>(std::lround(static_cast<float>(side) / aspect)) : side;
    const int H = static_cast<int>(static_cast<float>(W * rectH) / static_cast<float>(rectW));
    // The horizontally full band of the W x viewH view, vertically centred, of the rect's aspect.
    const float s = static_cast<float>(viewH);
    return RenderBand(renderingCameras, W, viewH, W, H, Vector2{1, static_cast<float>(H) / s},
                      Vector2{0, static_cast<float>(viewH - H) / (2 * s)});
}

Texture2D* TextureUtils::RenderTextureFromCameraByAnchors(std::span<Camera* const> renderingCameras,
                                                          const engine::RectTransform* recordingRect,
                                                          int side) {
    if (renderingCameras.empty() || !recordingRect) return nullptr;
    const Vector2 lo = recordingRect->anchorMin(), hi = recordingRect->anchorMax();
    const float spanX = hi.x - lo.x, spanY = hi.y - lo.y;
    const int w = static_cast<int>(spanX * static_cast<float>(engine::Screen::width()));
    const int h = static_cast<int>(spanY * static_cast<float>(engine::Screen::height()));
    if (w <= 0 || h <= 0) {
        engine::Log::Error("TextureUtils: the anchors of the recording rectangle span no screen area");
        return nullptr;
    }
    int width, height;
    if (w > h) {
        width = side;
        height = static_cast<int>(static_cast<float>(side * h) / static_cast<float>(w));
    } else {
        height = side;
        width = static_cast<int>(static_cast<float>(side * w) / static_cast<float>(h));
    }
    // The source is the whole screen at the result's resolution; the result is its anchored area.
    return RenderBand(renderingCameras, static_cast<int>(static_cast<float>(width) / spanX),
                      static_cast<int>(static_cast<float>(height) / spanY), width, height,
                      Vector2{spanX, spanY}, lo);
}

// The interface draws nothing itself, so the texture holds whatever the scene renderer draws for
// the camera; the geometry (fitting, region and sizes) is the text's.
Texture2D* TextureUtils::CreateTextureFromText(Camera& recordCamera, engine::RectTransform& textRect,
                                               const engine::RectTransform& canvasRect) {
    const Vector3 position = textRect.localPosition();
    const engine::Quaternion rotation = textRect.rotation();
    textRect.SetLocalPosition(Vector3{0, 0, 0});
    textRect.SetRotation(engine::Quaternion::identity);
    std::array<Vector3, 4> corners;
    textRect.GetWorldCorners(corners);
    textRect.SetLocalPosition(position);
    textRect.SetRotation(rotation);

    // Canvas units per world unit, from the camera's own view of the canvas.
    const Vector2 canvas = canvasRect.sizeDelta();
    const float viewHeight = 2 * recordCamera.orthographicSize;
    const float unitsPerWorld = viewHeight > 0 ? canvas.y / viewHeight : 0;
    const float worldW = corners[3].x - corners[0].x, worldH = corners[1].y - corners[0].y;
    // Twice the canvas resolution, held to kMaxTextSide for a text far larger than the screen.
    float outScale = 2 * unitsPerWorld;
    const float longest = std::max(worldW, worldH) * outScale;
    if (longest > static_cast<float>(kMaxTextSide)) outScale *= static_cast<float>(kMaxTextSide) / longest;
    const int outW = static_cast<int>(worldW * outScale), outH = static_cast<int>(worldH * outScale);
    if (outW <= 0 || outH <= 0) {
        engine::Log::Error("TextureUtils: the text or its canvas has no area");
        return nullptr;
    }

    // The camera frames the text's rectangle alone for the render, so no part of it is cut off and
    // none is drawn smaller than on the screen.
    auto& cameraTransform = recordCamera.transform();
    const Vector3 cameraPosition = cameraTransform.position();
    const float orthographicSize = recordCamera.orthographicSize;
    const bool orthographic = recordCamera.orthographic;
    textRect.SetLocalPosition(Vector3{0, 0, 0});
    textRect.SetRotation(engine::Quaternion::identity);
    cameraTransform.SetPosition({(corners[0].x + corners[3].x) / 2, (corners[0].y + corners[1].y) / 2, cameraPosition.z});
    recordCamera.orthographic = true;
    recordCamera.orthographicSize = worldH / 2;
    Texture2D* out = nullptr;
    {
        Temporary target(outW, outH);
        RenderOnceInto(recordCamera, *target);
        out = &AssetStore::Create<Texture2D>(outW, outH);
        engine::Graphics::ReadPixels(*target, engine::Rect(0, 0, static_cast<float>(outW), static_cast<float>(outH)),
                                     *out, 0, 0);
        out->Apply();
    }
    cameraTransform.SetPosition(cameraPosition);
    recordCamera.orthographicSize = orthographicSize;
    recordCamera.orthographic = orthographic;
    textRect.SetLocalPosition(position);
    textRect.SetRotation(rotation);
    return out;
}

}  // namespace UniUtils
