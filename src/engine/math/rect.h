#pragma once
// Axis-aligned 2D rectangle: position (x, y) of the minimum corner plus width and height.

#include <algorithm>

#include "engine/math/vector.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    // Edges as stored: with a negative width xMax() is below xMin().
    constexpr float xMin() const { return x; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMin() const { return y; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    // Moving one edge keeps the opposite edge where it is.
    constexpr void SetXMin(float v) {
        float oldMax = xMax();
        x = v;
        width = oldMax - x;
    }
    constexpr void SetYMin(float v) {
        float oldMax = yMax();
        y = v;
        height = oldMax - y;
    }
    constexpr void SetXMax(float v) { width = v - x; }
    constexpr void SetYMax(float v) { height = v - y; }
    constexpr void SetCenter(Vector2 c) {
        x = c.x - width / 2.0f;
        y = c.y - height / 2.0f;
    }

    // Minimum edges inclusive, maximum edges exclusive. A rect with a negative width or height
    // contains nothing unless allowInverse is set.
    constexpr bool Contains(Vector2 p, bool allowInverse = false) const {
        Rect r = allowInverse ? WithPositiveSize() : *this;
        return p.x >= r.xMin() && p.x < r.xMax() && p.y >= r.yMin() && p.y < r.yMax();
    }
    constexpr bool Overlaps(const Rect& other, bool allowInverse = false) const {
        Rect a = allowInverse ? WithPositiveSize() : *this;
        Rect b = allowInverse ? other.WithPositiveSize() : other;
        return b.xMax() > a.xMin() && b.xMin() < a.xMax() && b.yMax() > a.yMin() && b.yMin() < a.yMax();
    }
    // The same area with a non-negative width and height.
    constexpr Rect WithPositiveSize() const {
        return MinMaxRect(std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
                          std::max(y, y + height));
    }
    // Point for normalised coordinates (0..1 across the rect) and back.
    static constexpr Vector2 NormalizedToPoint(const Rect& r, Vector2 n) {
        return {r.x + r.width * n.x, r.y + r.height * n.y};
    }
    static constexpr Vector2 PointToNormalized(const Rect& r, Vector2 p) {
        return {r.width != 0.0f ? Mathf::Clamp01((p.x - r.x) / r.width) : 0.0f,
                r.height != 0.0f ? Mathf::Clamp01((p.y - r.y) / r.height) : 0.0f};
    }

    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

}  // namespace engine
