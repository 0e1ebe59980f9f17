/*
 * Answers ray, sphere and bounds queries against a triangle mesh by testing its triangles one by
 * one. Rays are taken into mesh space once and tested there, while sphere tests bring the vertices
 * into world space. Both rely on the matrices the Collider base class keeps and on the tests in
 * shapes. Without a mesh nothing is hit or touched.
 */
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
        // Adding to i rather than subtracting from size() keeps an empty list from wrapping the
        // unsigned size round, and a tail of fewer than three indices is left out.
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

namespace {
Vector2 Interpolate(const std::vector<Vector2>& uv, const int* corners, const Vector3& weights) {
    if (uv.empty()) return Vector2();
    const Vector2& a = uv[static_cast<size_t>(corners[0])];
    const Vector2& b = uv[static_cast<size_t>(corners[1])];
    const Vector2& c = uv[static_cast<size_t>(corners[2])];
    return Vector2(a.x * weights.x + b.x * weights.y + c.x * weights.z,
                   a.y * weights.x + b.y * weights.y + c.y * weights.z);
}
}  // namespace

bool MeshCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) return false;
    // The ray in mesh space: the parameter t is the same as in world space.
    const Matrix4x4& toLocal = worldToLocal();
    const Vector3 origin = toLocal.MultiplyPoint3x4(ray.origin);
    // Must not be normalised: under an object scale of 2 the local direction has length 0.5, and
    // that is what keeps t a world distance.
    const Vector3 direction = toLocal.MultiplyVector(ray.direction);
    const auto& vertices = mesh->vertices();
    float best = maxDistance;
    int bestTriangle = -1;
    int corners[3] = {0, 0, 0};
    Vector3 weights;
    Vector3 faceNormal;
    int triangle = 0;
    for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
        const auto& indices = mesh->GetTriangles(sub);
        // The triangle number runs on across sub-meshes: after a first sub-mesh of 6 indices, the
        // next one starts at triangle 2.
        for (size_t i = 0; i + 2 < indices.size(); i += 3, ++triangle) {
            const Vector3& a = vertices[static_cast<size_t>(indices[i])];
            const Vector3& b = vertices[static_cast<size_t>(indices[i + 1])];
            const Vector3& c = vertices[static_cast<size_t>(indices[i + 2])];
            float t = 0, u = 0, v = 0;
            // best starts at maxDistance, so a hit exactly there counts; among triangles met at an
            // equal t the last one wins.
            if (shapes::RayTriangleFront(origin, direction, a, b, c, t, u, v) && t <= best) {
                best = t;
                bestTriangle = triangle;
                corners[0] = indices[i];
                corners[1] = indices[i + 1];
                corners[2] = indices[i + 2];
                weights = Vector3(1 - u - v, u, v);
                faceNormal = Vector3::Cross(b - a, c - a);
            }
        }
    }
    if (bestTriangle < 0) return false;
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    hit.normal = WorldNormal(faceNormal);
    hit.triangleIndex = bestTriangle;
    hit.barycentricCoordinate = weights;
    hit.textureCoord = Interpolate(mesh->uv(), corners, weights);
    hit.textureCoord2 = Interpolate(mesh->uv2(), corners, weights);
    return true;
}

bool MeshCollider::OverlapShape(const Vector3& center, float radius) const {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) return false;
    // The vertices go to world space because in mesh space a non-uniform scale would turn the
    // sphere into an ellipsoid.
    const Matrix4x4& m = localToWorld();
    const float reach = radius * radius;
    bool touches = false;
    ForEachTriangle(*mesh, [&](const Vector3& a, const Vector3& b, const Vector3& c) {
        const Vector3 p = shapes::ClosestPointOnTriangle(center, m.MultiplyPoint3x4(a), m.MultiplyPoint3x4(b),
                                                         m.MultiplyPoint3x4(c));
        touches = (p - center).sqrMagnitude() <= reach;
        // Returning false ends the walk at the first triangle that touches.
        return !touches;
    });
    return touches;
}

}  // namespace engine
