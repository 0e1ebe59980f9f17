#pragma once
// A sphere in its object's space. Under a non-uniform scale it stays a sphere, its radius scaled by
// the largest of the world axes' scales.

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;

    bool WorldSolid(shapes::Solid& solid) const override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<SphereCollider>(); }
    std::string typeName() const override { return "SphereCollider"; }

protected:
    Bounds ShapeBounds() const override;
    bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool OverlapShape(const Vector3& center, float radius) const override;

private:
    Vector3 WorldCenter() const;
    float WorldRadius() const;
};

}  // namespace engine
