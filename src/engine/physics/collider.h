#pragma once
// A shape that physics queries (engine/physics/physics.h) find: the shape of the derived class under
// its object's full world transform. There is no simulation; colliders only answer queries.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

namespace shapes {
struct Solid;
}

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    // Found by queries that take triggers (see QueryTriggerInteraction).
    bool isTrigger = false;

    // World-space axis-aligned box around the shape.
    Bounds bounds() const;
    // The shape alone, whatever its enabled state, layer or trigger flag: the nearest point where the
    // ray meets it within maxDistance. A ray that starts inside a box or sphere does not meet it.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // Whether the shape and the sphere share a point.
    bool OverlapsSphere(const Vector3& center, float radius) const;

    // The shape as a world solid for overlaps between colliders (engine/physics/trigger_pass.h);
    // false for shapes that take no part (meshes).
    virtual bool WorldSolid(shapes::Solid& solid) const { return false; }
    // Whether the two shapes share a point, whatever their enabled state, layer or trigger flag.
    bool Overlaps(const Collider& other) const;

    // A collider that stops taking part ends its trigger overlaps at once.
    void OnEnable() override;
    void OnDisable() override;

    // Every collider that exists, in no particular order (for the queries).
    static const std::vector<Collider*>& Registered();

protected:
    // Copies are registered colliders of their own.
    Collider(const Collider& other);

    // The transform's matrices, kept until the transform or an ancestor changes.
    const Matrix4x4& localToWorld() const;
    const Matrix4x4& worldToLocal() const;

    virtual Bounds ShapeBounds() const = 0;
    // Fills point, normal and distance; the direction has unit length.
    virtual bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
    virtual bool OverlapShape(const Vector3& center, float radius) const = 0;

    // The world normal of a local-space normal (through the inverse transpose), unit length.
    Vector3 WorldNormal(const Vector3& localNormal) const;

private:
    void Refresh() const;

    size_t registryIndex_ = 0;
    mutable uint64_t cachedVersion_ = 0;  // 0: nothing cached
    mutable Matrix4x4 toWorld_;
    mutable Matrix4x4 toLocal_;
};

}  // namespace engine
