#pragma once
// Adds a deformation set's records to a mesh as blend shapes.

#include <vector>

#include "facetracking/deformation/face_blendshapes.h"

namespace engine {
class Mesh;
}

namespace FaceTracker {

// With `clear`, the mesh's blend shapes are removed first. Each record becomes one frame at its
// weight; deltas past the mesh's vertex count are ignored, vertices past the record's offsets get
// none. A record whose normals or tangents are shorter than its offsets (within the vertex count)
// is skipped with an error, one whose name the mesh already has with a warning. Returns how many
// shapes were added.
int ApplyBlendshape(engine::Mesh& mesh, const std::vector<VelmorantBledshape>& records, bool clear);

}  // namespace FaceTracker
