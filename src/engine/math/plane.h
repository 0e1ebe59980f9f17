#pragma once
// An infinite plane: a unit normal and the signed distance of the origin from it, so that a point p
// lies on it when Dot(normal, p) + distance == 0. Points on the normal's side are on the positive side.

#include <cmath>

#include "engine/math/ray.h"
#include "engine/math/vector.h"

namespace engine {

struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0;

    Plane() = default;
    // Through the point; the normal is normalised.
    Plane(const Vector3& inNormal, const Vector3& inPoint)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
    Plane(const Vector3& inNormal, float d) : normal(inNormal.normalized()), distance(d) {}
    // Through three points; a, b, c run clockwise seen from the positive side (the engine's winding).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c) : Plane(Vector3::Cross(b - a, c - a), a) {}

    // Positive on the normal's side.
    float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal, point) + distance; }
    bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0; }
    bool SameSide(const Vector3& a, const Vector3& b) const {
        float da = GetDistanceToPoint(a), db = GetDistanceToPoint(b);
        return (da > 0 && db > 0) || (da <= 0 && db <= 0);
    }
    Vector3 ClosestPointOnPlane(const Vector3& point) const {
        return point - normal * GetDistanceToPoint(point);
    }
    Plane flipped() const { return Plane(-normal, -distance); }

    // True when the ray meets the plane ahead of its origin; enter is the distance along the ray.
    // A ray parallel to the plane gives false with enter 0; one that meets it behind its origin gives
    // false with the negative distance.
    bool Raycast(const Ray& ray, float& enter) const {
        float along = Vector3::Dot(ray.direction, normal);
        float from = -Vector3::Dot(ray.origin, normal) - distance;
        if (std::fabs(along) < 1e-6f) {
            enter = 0;
            return false;
        }
        enter = from / along;
        return enter > 0;
    }
};

}  // namespace engine
