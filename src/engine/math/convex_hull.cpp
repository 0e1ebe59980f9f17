/*
 * Builds convex hulls by sorting the points, then dropping earlier points that stop the boundary
 * turning the right way. GetConvexHull runs left to right and back again, using one array as a
 * stack. ComputeConvexHull walks once from right to left, growing both chains at the two ends of a
 * deque, which gives the opposite winding.
 */
#include "engine/math/convex_hull.h"

#include <algorithm>

namespace engine::ConvexHull {
namespace {
void SortPoints(std::vector<Vector2>& points) {
    std::sort(points.begin(), points.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
}
}  // namespace

float cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

std::optional<std::vector<Vector2>> GetConvexHull(std::vector<Vector2>* points) {
    if (!points) return std::nullopt;
    if (points->size() <= 1) return *points;
    std::vector<Vector2>& p = *points;
    SortPoints(p);
    const int n = static_cast<int>(p.size());
    std::vector<Vector2> h(2 * static_cast<size_t>(n));
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The rightmost point already ends the lower chain, so this starts at n - 2; t stops the pops
    // from eating into that chain.
    for (int i = n - 2, t = k + 1; i >= 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The way back ends on p[0] again, so its second copy is cut.
    h.resize(static_cast<size_t>(k - 1));
    return h;
}

CircularList<Vector2> ComputeConvexHull(std::vector<Vector2>& points, bool sortInPlace) {
    std::vector<Vector2> copy;
    std::vector<Vector2>* sorted = &points;
    if (!sortInPlace) {
        copy = points;
        sorted = &copy;
    }
    SortPoints(*sorted);
    CircularList<Vector2> hull;
    int lower = 0, upper = 0;
    for (auto it = sorted->rbegin(); it != sorted->rend(); ++it) {
        const Vector2 p = *it;
        while (lower >= 2 && hull.size() >= 2 && Cross(Sub(hull.Last(), hull[hull.size() - 2]), Sub(p, hull.Last())) >= 0) {
            hull.PopLast();
            --lower;
        }
        hull.PushLast(p);
        ++lower;
        while (upper >= 2 && hull.size() >= 2 && Cross(Sub(hull.First(), hull[1]), Sub(p, hull.First())) <= 0) {
            hull.PopFirst();
            --upper;
        }
        // The rightmost point belongs to both chains and must go in once.
        if (upper != 0) hull.PushFirst(p);
        ++upper;
    }
    // The leftmost point sits at both ends by now. A single input point is removed here too,
    // leaving an empty hull.
    hull.PopLast();
    return hull;
}

}  // namespace engine::ConvexHull
