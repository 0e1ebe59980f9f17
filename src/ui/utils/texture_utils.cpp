#include "ui/utils/texture_utils.h"

#include <algorithm>

#include "engine/core/asset.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"

using engine::AssetStore;
using engine::Color32;
using engine::Texture2D;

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
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = x0 + x, sy = y0 + y;
            if (sx >= 0 && sy >= 0 && sx < rt.width() && sy < rt.height())
                out[static_cast<size_t>(y) * w + x] = src[static_cast<size_t>(sy) * rt.width() + sx];
        }
    return NewTexture(w, h, out);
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
    for (int y = 0; y < H; ++y) std::reverse(px.begin() + static_cast<long>(y) * W, px.begin() + static_cast<long>(y + 1) * W);
    return NewTexture(W, H, px);
}

void TextureUtils::SetColorToTexture(Texture2D& texture, const engine::Color& color) {
    std::vector<Color32> px(static_cast<size_t>(texture.width()) * texture.height(), Color32(color));
    texture.SetPixels32(px);
    texture.Apply();
}

Texture2D& TextureUtils::ToTexture2D(const engine::RenderTexture& rt) { return ReadRegion(rt, 0, 0, rt.width(), rt.height()); }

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

}  // namespace UniUtils
