#pragma once
// Simple vector shapes (discs, rings, arcs, strokes, rounded boxes, polygons) rasterised with
// anti-aliasing into a white texture whose alpha is the shape's coverage, so an Image's colour
// tints it. Shapes combine in order: each adds to the figure, or cuts it after Cut().
// Coordinates are in the canvas's own units, x right and y up, mapped onto the texture.

#include <vector>

#include "engine/math/vector.h"

namespace engine {
class Texture2D;
}

namespace Velmorant::UI::Style {

class VectorCanvas {
public:
    VectorCanvas(float width, float height) : width_(width), height_(height) {}

    VectorCanvas& Disc(engine::Vector2 centre, float radius);
    // A circle of the given stroke width about `radius`.
    VectorCanvas& Ring(engine::Vector2 centre, float radius, float stroke);
    // Part of a ring from `fromDegrees` to `toDegrees` counter-clockwise (0 points right), round ends.
    VectorCanvas& Arc(engine::Vector2 centre, float radius, float stroke, float fromDegrees, float toDegrees);
    // Round-capped segments through the points.
    VectorCanvas& Stroke(std::vector<engine::Vector2> points, float stroke);
    VectorCanvas& Box(engine::Vector2 min, engine::Vector2 max, float cornerRadius = 0);
    // A box outline of the stroke width, centred on the box's edge.
    VectorCanvas& Frame(engine::Vector2 min, engine::Vector2 max, float cornerRadius, float stroke);
    // A filled polygon (any winding, even-odd inside).
    VectorCanvas& Polygon(std::vector<engine::Vector2> points);
    // The next shape cuts the figure instead of adding to it.
    VectorCanvas& Cut();

    // The figure's signed distance at a point, in canvas units (negative inside).
    float Distance(engine::Vector2 p) const;
    // A new texture (in the asset store) of the figure drawn over the whole texture.
    engine::Texture2D& Rasterise(int width, int height) const;
    // The figure drawn over the whole of an RGBA32 `texture`, every pixel written.
    void RasteriseInto(engine::Texture2D& texture) const;

private:
    enum class Kind { Disc, Ring, Arc, Stroke, Box, Frame, Polygon };
    struct Shape {
        Kind kind;
        bool cut = false;
        std::vector<engine::Vector2> points;
        float a = 0, b = 0, c = 0, d = 0;
    };
    float ShapeDistance(const Shape& s, engine::Vector2 p) const;
    VectorCanvas& Add(Shape shape);

    float width_, height_;
    bool cutNext_ = false;
    std::vector<Shape> shapes_;
};

}  // namespace Velmorant::UI::Style
