#pragma once
// Builds a plane's mesh from its convex boundary.

#include <span>

#include "engine/gfx/mesh.h"
#include "engine/math/vector.h"
#include "platform/ar/ar_types.h"

namespace platform::ar {

class ARPlaneMeshGenerators {
public:
    // Vertices (x, 0, y) of the boundary in the plane's local space, then their centroid; a fan
    // around the centroid whose front faces local up (the plane's normal under `pose`), normals up,
    // UV0 (x, y). False, the mesh untouched, for fewer than 3 points or an area below areaTolerance.
    static bool GenerateMesh(engine::Mesh& mesh, const Pose& pose, std::span<const engine::Vector2> convexPolygon,
                             float areaTolerance = 1e-6f);
};

}  // namespace platform::ar
