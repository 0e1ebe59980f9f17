#pragma once
// Adds a deformation set's records to a mesh as blend shapes.

#include <vector>

#include "facetracking/deformation/face_blendshapes.h"

namespace engine {
class Mesh;
}

namespace FaceTracker {

// With `clear`, the mesh's blend shapes are removed first. Each record becomes one frame at its
// weight; deltas past the mesh's vertex count are ignored, vertices past a record's offsets, normals
// or tangents get none there. A record whose weight is not above 0 (or not finite), or whose name
// the mesh already has, is skipped with a warning. Returns how many shapes were added.
int ApplyBlendshape(engine::Mesh& mesh, const std::vector<VelmorantBledshape>& records, bool clear);

}  // namespace FaceTracker
