#pragma once
// A box in its object's space: centre and full size, under the object's full world transform.

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

    bool WorldSolid(shapes::Solid& solid) const override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<BoxCollider>(); }
    std::string typeName() const override { return "BoxCollider"; }

protected:
    Bounds ShapeBounds() const override;
    bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    // Exact while the world transform has no shear.
    bool OverlapShape(const Vector3& center, float radius) const override;

private:
    Bounds LocalBox() const;
};

}  // namespace engine
