/*
 * Builds the sprites for rounded boxes, discs and rings. The public functions first bring the
 * requested sizes into range. All but the coloured box then go through Cached, which returns the
 * sprite held for that key or makes and stores one. Making a sprite only creates its texture and
 * registers a paint callback; the figure is drawn later, on first use, by a VectorCanvas whose
 * units equal the texture's pixels.
 */
#include "ui/style/shapes.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

#include "engine/core/per_run.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/sprite.h"
#include "ui/style/vector_canvas.h"

namespace Velmorant::UI::Style {
namespace {
enum class Shape { SlicedBox, Disc, Ring };
using Key = std::tuple<Shape, int, int, int>;
// Keyed by shape, width, height and one extra number: the corner radius of a box, the stroke of a
// ring, 0 for a disc. Keys are built from clamped values, so discs asked for at 5000 and 4096
// pixels share one entry.
engine::PerRun<std::map<Key, engine::Ref<engine::Sprite>>> gSprites;

constexpr int kMostPixels = 4096;

engine::Sprite* Cached(Key key) {
    auto& cached = gSprites.get()[key];
    if (cached) return cached.get();
    const Shape shape = std::get<0>(key);
    const int w = std::get<1>(key), h = std::get<2>(key), extra = std::get<3>(key);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(w, h);
    texture.SetName("StyleShape");
    auto* sprite = engine::Sprite::Create(&texture, engine::Rect{0, 0, fw, fh});
    // The corners and one straight pixel beyond them; the middle row and column repeat along the edges.
    if (shape == Shape::SlicedBox) {
        // Radius 28 gives a side of 59 and borders of 29, leaving one middle pixel to stretch.
        const float kept = static_cast<float>(extra + 1);
        sprite->SetBorder({kept, kept, kept, kept});
    }
    // Drawn when first shown.
    sprite->PaintOnFirstUse([shape, fw, fh, extra](engine::Texture& drawn) {
        VectorCanvas canvas(fw, fh);
        switch (shape) {
            case Shape::SlicedBox: canvas.Box({0, 0}, {fw, fh}, static_cast<float>(extra)); break;
            case Shape::Disc: canvas.Disc({fw / 2, fh / 2}, fw / 2); break;
            case Shape::Ring: {
                const float stroke = static_cast<float>(extra);
                // The canvas takes the radius of the stroke's centre line, so half the stroke
                // comes off to keep the ring inside the square: 100 pixels with stroke 10 gives
                // radius 45, covering 40 to 50.
                canvas.Ring({fw / 2, fh / 2}, fw / 2 - stroke / 2, stroke);
                break;
            }
        }
        canvas.RasteriseInto(static_cast<engine::Texture2D&>(drawn));
    });
    cached = sprite;
    return sprite;
}

int Bound(int pixels) { return std::clamp(pixels, 1, kMostPixels); }
}  // namespace

engine::Sprite* SlicedBoxSprite(int radius) {
    // The largest radius, 2046, gives a side of 4095, still within kMostPixels.
    radius = std::clamp(radius, 0, (kMostPixels - 3) / 2);
    const int side = 2 * radius + 3;
    return Cached({Shape::SlicedBox, side, side, radius});
}

// Bypasses the cache: each call creates a new texture and sprite.
engine::Sprite* ColouredBoxSprite(int width, int height, int radius, engine::Color color) {
    width = Bound(width);
    height = Bound(height);
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(width, height);
    texture.SetName("StyleShape");
    auto* sprite = engine::Sprite::Create(&texture, engine::Rect{0, 0, fw, fh});
    const float corner = static_cast<float>(std::clamp(radius, 0, std::min(width, height) / 2));
    sprite->PaintOnFirstUse([fw, fh, corner, color](engine::Texture& drawn) {
        auto& texture = static_cast<engine::Texture2D&>(drawn);
        VectorCanvas canvas(fw, fh);
        canvas.Box({0, 0}, {fw, fh}, corner);
        canvas.RasteriseInto(texture);
        // The colour at each of the 256 coverages, as it would be set pixel by pixel.
        std::array<engine::Color32, 256> tinted;
        // Coverage scales only the alpha: a colour of alpha 0.5 at coverage 128 ends near 64.
        for (int a = 0; a < 256; ++a)
            tinted[static_cast<size_t>(a)] =
                engine::Color32(engine::Color{color.r, color.g, color.b, color.a * (a / 255.0f)});
        auto pixels = texture.GetPixels32();
        for (auto& p : pixels) p = tinted[p.a];
        texture.SetPixels32(pixels);
        texture.Apply();
    });
    return sprite;
}

engine::Sprite* DiscSprite(int pixels) {
    pixels = Bound(pixels);
    return Cached({Shape::Disc, pixels, pixels, 0});
}

engine::Sprite* RingSprite(int pixels, int stroke) {
    pixels = Bound(pixels);
    return Cached({Shape::Ring, pixels, pixels, std::clamp(stroke, 1, pixels / 2)});
}

}  // namespace Velmorant::UI::Style
