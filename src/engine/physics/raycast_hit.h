#pragma once
// What a ray met: the point, the surface normal there (unit length, facing the ray), the distance
// along the ray, and the collider with its transform. A mesh collider also tells which triangle was
// met (counted over every sub-mesh in order), where on it (barycentric weights of its three
// vertices) and the texture coordinates there; other colliders leave those at -1 and zero.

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
    int triangleIndex = -1;
    Vector3 barycentricCoordinate;
    Vector2 textureCoord;   // uv channel 0
    Vector2 textureCoord2;  // uv channel 1
};

}  // namespace engine
