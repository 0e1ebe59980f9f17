/*
 * Reduces a closed outline to a corner limit, rebuilding the edge list after each collapse because
 * lengths and indices have changed.
 */
#include "arworld/custom_planes/segment.h"

#include <algorithm>

namespace Velmorant {

std::vector<Segment> OutlineSegments(const std::vector<engine::Vector2>& outline) {
    std::vector<Segment> segments;
    const int n = static_cast<int>(outline.size());
    // One point has no edge; two points give two, there and back.
    if (n < 2) return segments;
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        segments.push_back({i, next, engine::Vector2::Distance(outline[i], outline[next])});
    }
    return segments;
}

std::vector<engine::Vector2> SimplifyBounds(std::vector<engine::Vector2> outline, int maxCorners) {
    while (static_cast<int>(outline.size()) > std::max(maxCorners, 2)) {
        auto segments = OutlineSegments(outline);
        std::stable_sort(segments.begin(), segments.end(),
                         [](const Segment& a, const Segment& b) { return a.length < b.length; });
        const Segment& shortest = segments.front();
        outline[shortest.startVertex] = (outline[shortest.startVertex] + outline[shortest.endVertex]) * 0.5f;
        // The midpoint is stored first because erasing shifts indices: for the closing edge of
        // five points, slot 4 gets the midpoint and point 0 goes, leaving the midpoint in slot 3.
        outline.erase(outline.begin() + shortest.endVertex);
    }
    return outline;
}

}  // namespace Velmorant
