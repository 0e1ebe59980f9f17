#pragma once
// The world point of a mesh collider's surface at texture coordinates (uv channel 0): the first
// triangle, over every sub-mesh, whose uv triangle holds them; none when none does.

#include <optional>

#include "engine/math/vector.h"
#include "engine/physics/mesh_collider.h"

namespace MaskBuilder {

std::optional<engine::Vector3> SurfacePointAt(const engine::MeshCollider& collider, engine::Vector2 uv);

}  // namespace MaskBuilder
