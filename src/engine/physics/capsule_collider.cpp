/*
 * Reduces a capsule to a world segment and a radius, then answers its queries from those.
 * WorldSegment runs first in each query and absorbs the scale, so the rest works in world units.
 * The ray test combines a sphere at each end with the cylinder between them.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/physics/shape_tests.h"
#include "engine/physics/solid.h"

namespace engine {

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const {
    const Matrix4x4& m = localToWorld();
    // An out-of-range direction falls on the nearest axis, which keeps the indices below within
    // 0..2.
    const int along = std::clamp(direction, 0, 2);
    float axisScale[3];
    Vector3 axis;
    for (int i = 0; i < 3; ++i) {
        const Vector4 column = m.GetColumn(i);
        const Vector3 v{column.x, column.y, column.z};
        axisScale[i] = v.magnitude();
        if (i == along) axis = axisScale[i] > 0 ? v / axisScale[i] : Vector3::zero;
    }
    worldRadius = std::fabs(radius) * std::max(axisScale[(along + 1) % 3], axisScale[(along + 2) % 3]);
    // With radius 0.5 and height 2 along y, scale (1, 1, 1) gives a half segment of 1 - 0.5 = 0.5.
    // Scale (3, 1, 1) gives radius 1.5 and 1 - 1.5, held at 0, so a and b coincide.
    const float halfSegment = std::max(0.0f, std::fabs(height) * axisScale[along] * 0.5f - worldRadius);
    const Vector3 middle = m.MultiplyPoint3x4(center);
    a = middle - axis * halfSegment;
    b = middle + axis * halfSegment;
}

bool CapsuleCollider::WorldSolid(shapes::Solid& solid) const {
    Vector3 a, b;
    float r = 0;
    WorldSegment(a, b, r);
    solid = shapes::Solid::Rounded(a, b, r);
    return true;
}

Bounds CapsuleCollider::ShapeBounds() const {
    Vector3 a, b;
    float r = 0;
    WorldSegment(a, b, r);
    Bounds box(a, Vector3::zero);
    box.Encapsulate(b);
    box.Expand(2 * r);
    return box;
}

bool CapsuleCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 a, b;
    float r = 0;
    WorldSegment(a, b, r);
    const Vector3 o = ray.origin, d = ray.direction;
    // A start in the cylinder part can lie outside both end spheres, so the sphere tests alone
    // would not refuse it and could report a cap from within.
    if ((o - shapes::ClosestPointOnSegment(o, a, b)).sqrMagnitude() < r * r) return false;  // starts inside
    float best = Mathf::Infinity;
    float t = 0;
    for (const Vector3& cap : {a, b})
        if (shapes::RaySphere(o, d, cap, r, t)) best = std::min(best, t);
    // The side: where the ray's distance to the axis line is r, between the caps.
    const Vector3 ab = b - a;
    const float length = ab.magnitude();
    if (length > 0) {
        const Vector3 u = ab / length, m = o - a;
        // Without the parts along the axis, the side is a circle of radius r in the plane across
        // it. A ray parallel to the axis has qa 0 and can meet only the caps.
        const Vector3 dSide = d - u * Vector3::Dot(d, u), mSide = m - u * Vector3::Dot(m, u);
        const float qa = Vector3::Dot(dSide, dSide), qb = Vector3::Dot(mSide, dSide);
        const float disc = qb * qb - qa * (Vector3::Dot(mSide, mSide) - r * r);
        if (qa > 0 && disc >= 0) {
            const float side = (-qb - std::sqrt(disc)) / qa;
            const float along = Vector3::Dot(m + d * side, u);
            // The quadratic treats the cylinder as endless, so a root beyond either cap centre is
            // dropped.
            if (side >= 0 && along >= 0 && along <= length) best = std::min(best, side);
        }
    }
    if (!(best <= maxDistance)) return false;
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    hit.normal = (hit.point - shapes::ClosestPointOnSegment(hit.point, a, b)).normalized();
    return true;
}

bool CapsuleCollider::OverlapShape(const Vector3& point, float r) const {
    Vector3 a, b;
    float own = 0;
    WorldSegment(a, b, own);
    const float reach = own + r;
    return (point - shapes::ClosestPointOnSegment(point, a, b)).sqrMagnitude() <= reach * reach;
}

}  // namespace engine
