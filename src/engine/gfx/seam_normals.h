#pragma once
// Smooth normals across texture seams. A mesh that splits its vertices where the texture
// coordinates wrap (two vertices at one place, u = 0 and u = 1) gets two normals there from
// Mesh::RecalculateNormals, each from its own side's triangles, and the light shows the seam as a
// line. This computes the normals as RecalculateNormals does, but with the triangles of every
// vertex at the same position (within `tolerance`) summed together.

#include "engine/gfx/mesh.h"

namespace engine {

void RecalculateNormalsAcrossSeams(Mesh& mesh, float tolerance = 1e-6f);

}  // namespace engine
