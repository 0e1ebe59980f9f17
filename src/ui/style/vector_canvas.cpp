/*
 * Draws figures from signed distances: negative inside a shape, positive outside, zero on its
 * edge. The builder methods only record shapes in order, and ShapeDistance measures a point
 * against one of them. Distance folds those results into one value for the whole figure, which
 * RasteriseInto turns into alpha for each pixel. Drawing leaves the canvas unchanged, so one
 * canvas can fill several textures of different sizes.
 */
#include "ui/style/vector_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

#include "engine/core/asset.h"
#include "engine/gfx/render_workers.h"
#include "engine/gfx/texture2d.h"

namespace Velmorant::UI::Style {
namespace {
using engine::Vector2;

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Projects p onto the line and holds the share t to the segment, so points past an end measure to
// that end: from (0,0) to (10,0), the point (13,4) gives t = 1 and distance 5. A segment of no
// length measures to a.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    return Length({ap.x - ab.x * t, ap.y - ab.y * t});
}

// Measures against the box shrunk by the radius, then takes the radius off, which rounds the
// corners. For a box from 0 to 10 with radius 2, the point (10,10) has qx = qy = 2 and lies 2.83 -
// 2 = 0.83 outside; the centre gives -3 - 2 = -5. A radius above half the shorter side is cut to
// that half.
float BoxDistance(Vector2 p, Vector2 min, Vector2 max, float radius) {
    const Vector2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
    const Vector2 half{(max.x - min.x) / 2, (max.y - min.y) / 2};
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const float qx = std::abs(p.x - centre.x) - half.x + radius, qy = std::abs(p.y - centre.y) - half.y + radius;
    return Length({std::max(qx, 0.0f), std::max(qy, 0.0f)}) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float AngleOf(Vector2 v) {
    float degrees = std::atan2(v.y, v.x) * 180.0f / std::numbers::pi_v<float>;
    return degrees < 0 ? degrees + 360 : degrees;
}

Vector2 OnCircle(Vector2 centre, float radius, float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    return {centre.x + radius * std::cos(r), centre.y + radius * std::sin(r)};
}
}  // namespace

// Takes over the pending Cut() and clears it, so one Cut() affects one shape; the `false` the
// builders pass for `cut` is overwritten here.
VectorCanvas& VectorCanvas::Add(Shape shape) {
    shape.cut = cutNext_;
    cutNext_ = false;
    shapes_.push_back(std::move(shape));
    return *this;
}

VectorCanvas& VectorCanvas::Disc(Vector2 centre, float radius) {
    return Add({Kind::Disc, false, {centre}, radius});
}

VectorCanvas& VectorCanvas::Ring(Vector2 centre, float radius, float stroke) {
    return Add({Kind::Ring, false, {centre}, radius, stroke / 2});
}

// Stored as a start angle and a sweep, so an arc may cross 0 degrees: -45 to 45 becomes start 315,
// sweep 90. An end before the start gives sweep 0, a dot at the start; more than a full turn
// becomes a whole ring.
VectorCanvas& VectorCanvas::Arc(Vector2 centre, float radius, float stroke, float fromDegrees, float toDegrees) {
    float from = std::fmod(fromDegrees, 360.0f);
    if (from < 0) from += 360;
    const float sweep = std::clamp(toDegrees - fromDegrees, 0.0f, 360.0f);
    return Add({Kind::Arc, false, {centre}, radius, stroke / 2, from, sweep});
}

VectorCanvas& VectorCanvas::Stroke(std::vector<Vector2> points, float stroke) {
    return Add({Kind::Stroke, false, std::move(points), stroke / 2});
}

VectorCanvas& VectorCanvas::Box(Vector2 min, Vector2 max, float cornerRadius) {
    return Add({Kind::Box, false, {min, max}, cornerRadius});
}

VectorCanvas& VectorCanvas::Frame(Vector2 min, Vector2 max, float cornerRadius, float stroke) {
    return Add({Kind::Frame, false, {min, max}, cornerRadius, stroke / 2});
}

VectorCanvas& VectorCanvas::Polygon(std::vector<Vector2> points) {
    return Add({Kind::Polygon, false, std::move(points)});
}

VectorCanvas& VectorCanvas::Cut() {
    cutNext_ = true;
    return *this;
}

float VectorCanvas::ShapeDistance(const Shape& s, Vector2 p) const {
    switch (s.kind) {
        case Kind::Disc:
            return Length({p.x - s.points[0].x, p.y - s.points[0].y}) - s.a;
        case Kind::Ring:
            return std::abs(Length({p.x - s.points[0].x, p.y - s.points[0].y}) - s.a) - s.b;
        case Kind::Arc: {
            const Vector2 c = s.points[0];
            // Degrees past the arc's start, wrapped to be positive: with start 315 a point at 10
            // degrees gives -305, then 55. Beyond the sweep, the nearer end point counts, which
            // makes the round ends.
            float into = AngleOf({p.x - c.x, p.y - c.y}) - s.c;
            if (into < 0) into += 360;
            if (into <= s.d) return std::abs(Length({p.x - c.x, p.y - c.y}) - s.a) - s.b;
            const Vector2 start = OnCircle(c, s.a, s.c), end = OnCircle(c, s.a, s.c + s.d);
            return std::min(Length({p.x - start.x, p.y - start.y}), Length({p.x - end.x, p.y - end.y})) - s.b;
        }
        case Kind::Stroke: {
            // One point makes a dot; with no points the distance stays huge and nothing is drawn.
            float best = std::numeric_limits<float>::max();
            if (s.points.size() == 1) best = Length({p.x - s.points[0].x, p.y - s.points[0].y});
            for (size_t i = 1; i < s.points.size(); ++i) best = std::min(best, SegmentDistance(p, s.points[i - 1], s.points[i]));
            return best - s.a;
        }
        case Kind::Box:
            return BoxDistance(p, s.points[0], s.points[1], s.a);
        case Kind::Frame:
            return std::abs(BoxDistance(p, s.points[0], s.points[1], s.a)) - s.b;
        case Kind::Polygon: {
            const auto& v = s.points;
            if (v.size() < 3) return std::numeric_limits<float>::max();
            float best = std::numeric_limits<float>::max();
            bool inside = false;
            // j trails i and starts at the last point, which closes the outline. Each edge crossed
            // by a ray from p towards larger x flips `inside`; the first test also rules out level
            // edges, so the division never has a zero divisor.
            for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                best = std::min(best, SegmentDistance(p, v[j], v[i]));
                if ((v[i].y > p.y) != (v[j].y > p.y) &&
                    p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                    inside = !inside;
            }
            return inside ? -best : best;
        }
    }
    return std::numeric_limits<float>::max();
}

// Adding keeps the smaller distance, cutting the larger of the figure's and the shape's negated
// one. A disc of radius 10 cut by one of radius 4 gives max(-10, 4) = 4 at the centre, a hole.
// Order matters: a shape added after a cut can fill it again, and a cut on an empty figure leaves
// it empty.
float VectorCanvas::Distance(Vector2 p) const {
    float d = std::numeric_limits<float>::max();
    for (const Shape& s : shapes_) {
        const float e = ShapeDistance(s, p);
        d = s.cut ? std::max(d, -e) : std::min(d, e);
    }
    return d;
}

engine::Texture2D& VectorCanvas::Rasterise(int width, int height) const {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(std::max(1, width), std::max(1, height));
    RasteriseInto(texture);
    return texture;
}

void VectorCanvas::RasteriseInto(engine::Texture2D& texture) const {
    const int w = texture.width(), h = texture.height();
    const float sx = width_ / static_cast<float>(std::max(1, w)), sy = height_ / static_cast<float>(std::max(1, h));
    // Canvas units per pixel; the edge is smoothed over one pixel.
    const float unit = std::max(1e-6f, std::min(sx, sy));
    // RGBA32, row 0 at the bottom: white, the figure's coverage in alpha.
    const std::span<uint8_t> bytes = texture.GetRawTextureData();
    auto pixel = [&](int x, int y, uint8_t alpha) {
        uint8_t* p = bytes.data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = alpha;
    };
    // Tile by tile: a distance changes by at most the distance moved (each shape's does, and so do
    // their unions and cuts), so a tile whose centre lies further from the edge than its farthest
    // pixel centre plus the smoothed band (and a margin for rounding) is wholly inside or outside.
    // Only the tiles on the edge are looked at pixel by pixel; the picture is the same.
    constexpr int kTile = 8;
    // Alpha stops changing half a unit from the edge; the other 0.1 is the margin for rounding.
    const float band = 0.6f * unit;
    auto tileRows = [&](int firstRow, int lastRow) {
        for (int y0 = firstRow; y0 <= lastRow; y0 += kTile) {
            const int y1 = std::min(h, y0 + kTile);
            for (int x0 = 0; x0 < w; x0 += kTile) {
                const int x1 = std::min(w, x0 + kTile);
                // From the tile's centre to its corner pixel centres: 4.95 for a full tile at one
                // unit per pixel, so a centre 5.55 or more from the edge settles all 64 pixels
                // with one distance.
                const float reach = Length({(x1 - x0 - 1) * 0.5f * sx, (y1 - y0 - 1) * 0.5f * sy});
                const float centre = Distance({(x0 + x1) * 0.5f * sx, (y0 + y1) * 0.5f * sy});
                const bool whole = centre - reach >= band || centre + reach <= -band;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) {
                        if (whole) {
                            pixel(x, y, centre > 0 ? 0 : 255);
                            continue;
                        }
                        const Vector2 p{(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy};
                        // An edge through the pixel's centre gives half coverage; a quarter unit
                        // inside gives 0.75.
                        pixel(x, y, engine::Color32::ToByte(std::clamp(0.5f - Distance(p) / unit, 0.0f, 1.0f)));
                    }
            }
        }
    };
    // Bands of whole tile rows on the render workers; a small figure is drawn in one go.
    constexpr int kBandRows = 4 * kTile;
    // Bands must be whole multiples of kTile: tileRows finishes each tile it starts, even past
    // lastRow, so other heights would make two bands write the same rows.
    engine::ForEachBand(h, w * h >= 64 * 64 ? kBandRows : h, tileRows);
    texture.Apply();
}

}  // namespace Velmorant::UI::Style
