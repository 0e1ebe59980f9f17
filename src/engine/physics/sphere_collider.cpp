/*
 * The bounds, ray, overlap and solid queries all start from the same world centre and radius,
 * worked out from the object's matrix on each call, so they agree on one sphere.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/shape_tests.h"
#include "engine/physics/solid.h"

namespace engine {

Vector3 SphereCollider::WorldCenter() const { return localToWorld().MultiplyPoint3x4(center); }

// The longest of the matrix's three axis columns scales the radius: axis lengths 1, 3 and 2 with
// radius 0.5 give 1.5. The sign of a negative radius is dropped.
float SphereCollider::WorldRadius() const {
    const Matrix4x4& m = localToWorld();
    float scale = 0;
    for (int i = 0; i < 3; ++i) {
        const Vector4 column = m.GetColumn(i);
        scale = std::max(scale, Vector3{column.x, column.y, column.z}.magnitude());
    }
    return std::fabs(radius) * scale;
}

Bounds SphereCollider::ShapeBounds() const {
    const float r = WorldRadius();
    return Bounds(WorldCenter(), Vector3{r, r, r} * 2.0f);
}

bool SphereCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Vector3 c = WorldCenter();
    const float r = WorldRadius();
    float t = 0;
    if (!shapes::RaySphere(ray.origin, ray.direction, c, r, t) || t > maxDistance) return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = (hit.point - c).normalized();
    return true;
}

bool SphereCollider::OverlapShape(const Vector3& point, float r) const {
    const float reach = WorldRadius() + r;
    // Comparing squares avoids a square root, and <= makes touching spheres count.
    return (point - WorldCenter()).sqrMagnitude() <= reach * reach;
}

bool SphereCollider::WorldSolid(shapes::Solid& solid) const {
    const Vector3 c = WorldCenter();
    solid = shapes::Solid::Rounded(c, c, WorldRadius());
    return true;
}

}  // namespace engine
