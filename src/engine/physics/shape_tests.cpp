/*
 * Intersection and nearest-point tests on plain vectors, with no knowledge of colliders or
 * transforms. The ray tests give t as a multiple of the direction passed in, so it is a length
 * only when that direction has unit length. Their reference results count only on a true return,
 * since some are written before the last check.
 */
#include "engine/physics/shape_tests.h"

#include <cmath>
#include <limits>

namespace engine::shapes {

bool RayBox(const Vector3& origin, const Vector3& direction, const Bounds& box, float& enter, float& exit,
            int& enterAxis) {
    const Vector3 lo = box.min(), hi = box.max();
    enter = -std::numeric_limits<float>::infinity();
    exit = std::numeric_limits<float>::infinity();
    enterAxis = -1;
    // Each axis narrows the interval in which the ray is between that pair of faces. From (-3, 0,
    // 0) along (2, 0, 0) against a box from -1 to 1, x gives enter 1 and exit 2; y and z have d 0
    // and only check the origin.
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis], d = direction[axis];
        if (d == 0) {
            if (!(o >= lo[axis] && o <= hi[axis])) return false;
            continue;
        }
        float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            enterAxis = axis;
        }
        exit = std::fmin(exit, t1);
        if (!(enter <= exit)) return false;  // also refuses NaN
    }
    // A start inside the box also passes, with a negative enter; callers that refuse it must test
    // enter.
    return exit >= 0;
}

bool RaySphere(const Vector3& origin, const Vector3& direction, const Vector3& center, float radius,
               float& t) {
    const float a = Vector3::Dot(direction, direction);
    if (!(a > 0) || !(radius >= 0)) return false;
    const Vector3 m = origin - center;
    const float b = Vector3::Dot(m, direction);
    const float c = Vector3::Dot(m, m) - radius * radius;
    if (c < 0) return false;  // starts inside
    if (b > 0) return false;  // outside and moving away
    const float disc = b * b - a * c;
    if (disc < 0) return false;
    // The smaller root is the near side. With a unit direction aimed at a centre 5 away and radius
    // 1, b is -5, c is 24 and disc is 1, so t is 4.
    t = (-b - std::sqrt(disc)) / a;
    return t >= 0;
}

bool RayTriangleFront(const Vector3& origin, const Vector3& direction, const Vector3& a, const Vector3& b,
                      const Vector3& c, float& t) {
    float u = 0, v = 0;
    return RayTriangleFront(origin, direction, a, b, c, t, u, v);
}

bool RayTriangleFront(const Vector3& origin, const Vector3& direction, const Vector3& a, const Vector3& b,
                      const Vector3& c, float& t, float& weightB, float& weightC) {
    const Vector3 e1 = b - a, e2 = c - a;
    const Vector3 p = Vector3::Cross(direction, e2);
    // det = -Dot(direction, Cross(e1, e2)): positive when the ray comes at the front face.
    const float det = Vector3::Dot(e1, p);
    // This also refuses rays parallel to the triangle. With det positive, u and v can be compared
    // with det directly, leaving the divisions to rays that hit.
    if (!(det > 0)) return false;
    const Vector3 s = origin - a;
    const float u = Vector3::Dot(s, p);
    if (u < 0 || u > det) return false;
    const Vector3 q = Vector3::Cross(s, e1);
    const float v = Vector3::Dot(direction, q);
    if (v < 0 || u + v > det) return false;
    t = Vector3::Dot(e2, q) / det;
    // The weight of a is 1 - weightB - weightC: det 4, u 1 and v 2 give 0.25 for b, 0.5 for c and
    // 0.25 for a.
    weightB = u / det;
    weightC = v / det;
    return t >= 0 && std::isfinite(t);
}

Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float length2 = Vector3::Dot(ab, ab);
    // Capsules shrunk to a sphere pass equal ends, which would otherwise divide by zero.
    if (!(length2 > 0)) return a;
    const float t = std::fmin(1.0f, std::fmax(0.0f, Vector3::Dot(p - a, ab) / length2));
    return a + ab * t;
}

Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // Voronoi regions of the vertices, edges and face, in turn.
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    // d1 and d2 measure p along ab and ac from a; d3 to d6 do the same from b and c. Their signs
    // pick the region.
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float sum = va + vb + vc;
    if (!(sum > 0)) {
        // A triangle without area: the nearest of its edges.
        Vector3 best = ClosestPointOnSegment(p, a, b);
        for (const Vector3& q : {ClosestPointOnSegment(p, b, c), ClosestPointOnSegment(p, c, a)})
            if ((q - p).sqrMagnitude() < (best - p).sqrMagnitude()) best = q;
        return best;
    }
    // Only points over the face arrive here. For a (0, 0, 0), b (1, 0, 0), c (0, 1, 0) and p
    // (0.25, 0.25, 1), va is 0.5, vb and vc are 0.25, and the result is (0.25, 0.25, 0).
    return a + ab * (vb / sum) + ac * (vc / sum);
}

}  // namespace engine::shapes
