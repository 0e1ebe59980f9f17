#pragma once
// The detected plane a placement or shadow query hit: the plane on the collider's object, or the
// plane a custom plane on that object stands for.

#include "platform/ar/ar_plane.h"

namespace engine {
class Collider;
}

namespace Velmorant {

class ARPlaneConvexCustom;

struct PlaneOfCollider {
    platform::ar::ARPlane* plane = nullptr;
    ARPlaneConvexCustom* custom = nullptr;  // set when the hit was on a custom plane
};

PlaneOfCollider ResolvePlane(const engine::Collider& collider);

}  // namespace Velmorant
