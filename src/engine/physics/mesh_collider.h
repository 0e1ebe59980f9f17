#pragma once
// The triangles of a mesh (every sub-mesh) under the object's full world transform, including a
// non-uniform scale. Rays meet only front faces, the side a triangle's clockwise winding faces
// (as the renderer draws them); spheres touch either side. The mesh is read at each query, so
// changes to it count at once. A ray's hit names the triangle met, its barycentric weights and
// the interpolated uv and uv2 (zero for a channel the mesh lacks).

#include "engine/core/object.h"
#include "engine/gfx/mesh.h"
#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    // Shared like any asset; none collides with nothing.
    Ref<Mesh> sharedMesh;

    std::unique_ptr<Component> Clone() const override { return CloneAs<MeshCollider>(); }
    std::string typeName() const override { return "MeshCollider"; }

protected:
    // A zero box at the object's position without a mesh.
    Bounds ShapeBounds() const override;
    bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool OverlapShape(const Vector3& center, float radius) const override;
};

}  // namespace engine
