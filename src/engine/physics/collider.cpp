/*
 * Keeps a registry of the existing colliders and wraps the shape tests of derived classes in
 * shared checks. The public ray and sphere queries validate their input before calling the virtual
 * shape method, which can read the world matrices through a cache keyed on the transform's
 * version. Disabling a collider leaves it registered, so code that walks the registry must filter
 * by state itself.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/shape_tests.h"
#include "engine/physics/solid.h"
#include "engine/physics/trigger_pass.h"

namespace engine {
namespace {
std::vector<Collider*>& Registry() {
    static std::vector<Collider*> colliders;
    return colliders;
}
}  // namespace

Collider::Collider() : registryIndex_(Registry().size()) { Registry().push_back(this); }

// The matrix cache is not copied: the copy starts at version 0 and computes from its own
// transform.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), registryIndex_(Registry().size()) {
    Registry().push_back(this);
}

Collider::~Collider() {
    auto& colliders = Registry();
    // The last entry fills the freed slot and learns its new index, so removal takes constant time
    // but changes the order.
    colliders[registryIndex_] = colliders.back();
    colliders[registryIndex_]->registryIndex_ = registryIndex_;
    colliders.pop_back();
}

const std::vector<Collider*>& Collider::Registered() { return Registry(); }

void Collider::Refresh() const {
    const uint64_t version = transform().version();
    if (version == cachedVersion_) return;
    toWorld_ = transform().localToWorldMatrix();
    toLocal_ = toWorld_.inverse();
    cachedVersion_ = version;
}

const Matrix4x4& Collider::localToWorld() const {
    Refresh();
    return toWorld_;
}

const Matrix4x4& Collider::worldToLocal() const {
    Refresh();
    return toLocal_;
}

Vector3 Collider::WorldNormal(const Vector3& n) const {
    // Under scale (2, 1, 1), the local normal (1, 1, 0) becomes (0.5, 1, 0) before normalising,
    // still perpendicular to the stretched surface.
    const Matrix4x4& m = worldToLocal();
    // Transposed 3x3: column i of the inverse dotted with n.
    Vector3 world{m(0, 0) * n.x + m(1, 0) * n.y + m(2, 0) * n.z,
                  m(0, 1) * n.x + m(1, 1) * n.y + m(2, 1) * n.z,
                  m(0, 2) * n.x + m(1, 2) * n.y + m(2, 2) * n.z};
    return world.normalized();
}

Bounds Collider::bounds() const { return ShapeBounds(); }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Vector3 direction = ray.direction.normalized();
    if (!shapes::CastableRay(ray.origin, direction, maxDistance)) return false;
    // Filled locally so that the caller's hit stays untouched on failure.
    RaycastHit found;
    if (!RaycastShape(Ray(ray.origin, direction), maxDistance, found) || !(found.distance <= maxDistance))
        return false;
    found.collider = Ref<Collider>(const_cast<Collider*>(this));
    found.transform = Ref<Transform>(&transform());
    hit = found;
    return true;
}

bool Collider::OverlapsSphere(const Vector3& center, float radius) const {
    return shapes::ValidSphere(center, radius) && OverlapShape(center, radius);
}

bool Collider::Overlaps(const Collider& other) const {
    shapes::Solid mine, theirs;
    // WorldSolid first rules out shapes that take no part; the box test then spares distant pairs
    // the exact one.
    return WorldSolid(mine) && other.WorldSolid(theirs) && bounds().Intersects(other.bounds()) &&
           shapes::Overlap(mine, theirs);
}

void Collider::OnEnable() { TriggerPass::Install(); }

void Collider::OnDisable() { TriggerPass::End(*this); }

}  // namespace engine
