#pragma once
// A capsule in its object's space: a cylinder along one axis (`direction`: 0 x, 1 y, 2 z) capped by
// two half spheres, `height` from end to end. Under scale it stays a capsule: its height scaled by
// the direction axis, its radius by the larger of the other two; a height under twice the radius
// leaves a sphere.

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    bool WorldSolid(shapes::Solid& solid) const override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<CapsuleCollider>(); }
    std::string typeName() const override { return "CapsuleCollider"; }

protected:
    Bounds ShapeBounds() const override;
    bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool OverlapShape(const Vector3& center, float radius) const override;

private:
    // The world segment between the caps' centres and the world radius.
    void WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const;
};

}  // namespace engine
