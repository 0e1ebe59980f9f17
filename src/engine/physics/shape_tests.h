#pragma once
// Exact tests between rays, spheres and simple shapes. Directions need not be unit length: a ray is
// origin + direction * t, and t is returned in those units.

#include <cmath>

#include "engine/math/bounds.h"
#include "engine/math/vector.h"

namespace engine::shapes {

inline bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// What a query can be asked: a finite origin, a direction (normalised, so zero or unit length) and a
// distance that is neither negative nor NaN; a finite centre and radius >= 0.
inline bool CastableRay(const Vector3& origin, const Vector3& normalizedDirection, float maxDistance) {
    return Finite(origin) && Finite(normalizedDirection) && !(normalizedDirection == Vector3::zero) &&
           maxDistance >= 0;
}
inline bool ValidSphere(const Vector3& center, float radius) {
    return Finite(center) && std::isfinite(radius) && radius >= 0;
}

// Entry and exit parameters of the ray through the box (entry < 0 when the origin is inside);
// false when the line misses the box or the box lies wholly behind the origin.
bool RayBox(const Vector3& origin, const Vector3& direction, const Bounds& box, float& enter, float& exit,
            int& enterAxis);

// Where the ray first meets the sphere's surface from outside; false when it misses it, when the
// sphere lies behind the origin or when the origin is inside it.
bool RaySphere(const Vector3& origin, const Vector3& direction, const Vector3& center, float radius,
               float& t);

// Moller-Trumbore against the front face of (a, b, c), the side Cross(b - a, c - a) points to
// (the engine's clockwise winding); t >= 0.
bool RayTriangleFront(const Vector3& origin, const Vector3& direction, const Vector3& a, const Vector3& b,
                      const Vector3& c, float& t);
// The same, also giving the weights of b (u) and c (v) at the meeting point (a's is 1 - u - v).
bool RayTriangleFront(const Vector3& origin, const Vector3& direction, const Vector3& a, const Vector3& b,
                      const Vector3& c, float& t, float& u, float& v);

// The point of segment a..b nearest to p.
Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);

// The point of triangle (a, b, c) nearest to p.
Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);

}  // namespace engine::shapes
