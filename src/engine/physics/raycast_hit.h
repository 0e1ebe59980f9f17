#pragma once
// What a ray met: the point, the surface normal there (unit length, facing the ray), the distance
// along the ray, and the collider with its transform.

#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {

class Collider;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Ref<Collider> collider;
    Ref<Transform> transform;
};

}  // namespace engine
