#pragma once
// World-space solids for overlap tests between colliders: a rounded segment (a sphere when its two
// ends meet, a capsule otherwise) or a box (a centre and three half edges). Two solids that touch
// overlap.

#include "engine/math/vector.h"

namespace engine::shapes {

struct Solid {
    enum class Kind { Rounded, Box };
    Kind kind = Kind::Rounded;
    // Rounded: the segment from a to b swept by radius. Box: a is the centre.
    Vector3 a, b;
    float radius = 0;
    // Box: the half edges, from the centre to the middle of three faces.
    Vector3 halfEdges[3];

    static Solid Rounded(const Vector3& a, const Vector3& b, float radius) {
        Solid s;
        s.a = a;
        s.b = b;
        s.radius = radius;
        return s;
    }
    static Solid Box(const Vector3& center, const Vector3& x, const Vector3& y, const Vector3& z) {
        Solid s;
        s.kind = Kind::Box;
        s.a = center;
        s.halfEdges[0] = x;
        s.halfEdges[1] = y;
        s.halfEdges[2] = z;
        return s;
    }
};

// Exact for rounded solids against each other and for boxes against each other (any parallelepiped);
// a rounded solid against a box is exact while the box's edges are at right angles (no shear).
bool Overlap(const Solid& first, const Solid& second);

// The squared distance between segments p0..p1 and q0..q1 (either may be a point).
float SegmentSegmentDistanceSquared(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1);
// The squared distance from segment p0..p1 to the box (zero when they meet).
float SegmentBoxDistanceSquared(const Vector3& p0, const Vector3& p1, const Solid& box);

}  // namespace engine::shapes
