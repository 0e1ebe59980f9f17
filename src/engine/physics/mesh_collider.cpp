#include "engine/physics/mesh_collider.h"

#include "engine/physics/shape_tests.h"

namespace engine {
namespace {
// Calls f(a, b, c) for each triangle of every sub-mesh until it returns false.
template <class F>
void ForEachTriangle(const Mesh& mesh, F&& f) {
    const auto& vertices = mesh.vertices();
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
        const auto& indices = mesh.GetTriangles(sub);
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            if (!f(vertices[static_cast<size_t>(indices[i])], vertices[static_cast<size_t>(indices[i + 1])],
                   vertices[static_cast<size_t>(indices[i + 2])]))
                return;
    }
}
}  // namespace

Bounds MeshCollider::ShapeBounds() const {
    const Mesh* mesh = sharedMesh.get();
    return TransformBounds(mesh ? mesh->bounds() : Bounds(), localToWorld());
}

bool MeshCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) return false;
    // The ray in mesh space: the parameter t is the same as in world space.
    const Matrix4x4& toLocal = worldToLocal();
    const Vector3 origin = toLocal.MultiplyPoint3x4(ray.origin);
    const Vector3 direction = toLocal.MultiplyVector(ray.direction);
    float best = maxDistance;
    bool found = false;
    Vector3 faceNormal;
    ForEachTriangle(*mesh, [&](const Vector3& a, const Vector3& b, const Vector3& c) {
        float t = 0;
        if (shapes::RayTriangleFront(origin, direction, a, b, c, t) && t <= best) {
            best = t;
            faceNormal = Vector3::Cross(b - a, c - a);
            found = true;
        }
        return true;
    });
    if (!found) return false;
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    hit.normal = WorldNormal(faceNormal);
    return true;
}

bool MeshCollider::OverlapShape(const Vector3& center, float radius) const {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) return false;
    const Matrix4x4& m = localToWorld();
    const float reach = radius * radius;
    bool touches = false;
    ForEachTriangle(*mesh, [&](const Vector3& a, const Vector3& b, const Vector3& c) {
        const Vector3 p = shapes::ClosestPointOnTriangle(center, m.MultiplyPoint3x4(a), m.MultiplyPoint3x4(b),
                                                         m.MultiplyPoint3x4(c));
        touches = (p - center).sqrMagnitude() <= reach;
        return !touches;
    });
    return touches;
}

}  // namespace engine
