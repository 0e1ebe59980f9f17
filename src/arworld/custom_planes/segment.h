#pragma once
// Outline simplification of custom planes: edges of a closed outline, and the collapse of the
// shortest edge until few enough corners remain.

#include <vector>

#include "engine/math/vector.h"

namespace Velmorant {

// An edge of a closed outline, from point startVertex to point endVertex.
struct Segment {
    int startVertex = 0;
    int endVertex = 0;
    float length = 0;
};

// The closed outline's edges, the last running from the last point back to point 0.
std::vector<Segment> OutlineSegments(const std::vector<engine::Vector2>& outline);

// While the outline has more than maxCorners points, its shortest edge collapses: the edge's start
// becomes the edge's midpoint and its end is removed. Of equally short edges the first in outline
// order goes.
std::vector<engine::Vector2> SimplifyBounds(std::vector<engine::Vector2> outline, int maxCorners = 5);

}  // namespace Velmorant
