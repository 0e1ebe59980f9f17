/*
 * Answers ray, sphere and solid queries for a box given by centre and full size in its object's
 * space. The ray test carries the ray into that space, where the box is axis-aligned; the sphere
 * test and the solid are built in world space from the matrix columns. Each path takes the
 * absolute size, so a negative size acts like its positive one.
 */
#include "engine/physics/box_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/shape_tests.h"
#include "engine/physics/solid.h"

namespace engine {

Bounds BoxCollider::LocalBox() const {
    return Bounds(center, Vector3{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)});
}

Bounds BoxCollider::ShapeBounds() const { return TransformBounds(LocalBox(), localToWorld()); }

bool BoxCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    // In the box's own space; an affine map keeps the ray's parameter, so t is the world distance.
    const Matrix4x4& toLocal = worldToLocal();
    const Vector3 origin = toLocal.MultiplyPoint3x4(ray.origin);
    const Vector3 direction = toLocal.MultiplyVector(ray.direction);
    float enter = 0, exit = 0;
    int axis = -1;
    // RayBox also accepts a ray that starts inside the box, with a negative enter, so that case is
    // refused here.
    if (!shapes::RayBox(origin, direction, LocalBox(), enter, exit, axis) || axis < 0 || enter < 0 ||
        enter > maxDistance)
        return false;
    Vector3 localNormal;
    // The face met looks back along the ray: moving towards +x, it enters through the -x face.
    localNormal[axis] = direction[axis] > 0 ? -1.0f : 1.0f;
    hit.distance = enter;
    hit.point = ray.GetPoint(enter);
    hit.normal = WorldNormal(localNormal);
    return true;
}

bool BoxCollider::OverlapShape(const Vector3& point, float radius) const {
    const Matrix4x4& m = localToWorld();
    const Vector3 boxCenter = m.MultiplyPoint3x4(center);
    const Vector3 offset = point - boxCenter;
    Vector3 closest = boxCenter;
    for (int i = 0; i < 3; ++i) {
        const Vector4 column = m.GetColumn(i);
        const Vector3 axis{column.x, column.y, column.z};
        const float length = axis.magnitude();
        if (!(length > 0)) continue;
        const Vector3 unit = axis / length;
        // A column's length is that axis's world scale: scale 2 and size 3 give a half extent of
        // 3.
        const float half = length * std::fabs(size[i]) * 0.5f;
        closest += unit * std::clamp(Vector3::Dot(offset, unit), -half, half);
    }
    return (point - closest).sqrMagnitude() <= radius * radius;
}

bool BoxCollider::WorldSolid(shapes::Solid& solid) const {
    const Matrix4x4& m = localToWorld();
    Vector3 half[3];
    for (int i = 0; i < 3; ++i) {
        const Vector4 column = m.GetColumn(i);
        half[i] = Vector3{column.x, column.y, column.z} * (std::fabs(size[i]) * 0.5f);
    }
    solid = shapes::Solid::Box(m.MultiplyPoint3x4(center), half[0], half[1], half[2]);
    return true;
}

}  // namespace engine
