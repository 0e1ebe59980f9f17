#pragma once
// Something that receives paint hits: a point on a collider (world space), a rotation facing the
// surface, a pressure 0..1, whether the hit is a preview, and the hit source it came from.
// BreakHits tells that the source's current stroke ended.

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Collider;
class Object;

class IHitHandler {
public:
    virtual ~IHitHandler() = default;
    virtual void HandleHitPoint(bool preview, Collider* collider, const Vector3& position, const Quaternion& rotation,
                                float pressure, const Object* owner) = 0;
    virtual void BreakHits(const Object* owner) {}
};

}  // namespace engine
