#pragma once
// Draws a plane from its boundary on its own object: a fan mesh with feathering coordinates in
// the second UV channel (u grows from 0 at the centre to about 1 at the feathered edge), the
// outline, and the mesh as the collider's shape.

#include <span>
#include <string>

#include "engine/core/component.h"
#include "engine/gfx/line_renderer.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/physics/mesh_collider.h"

class CustomPlaneVisualizer : public engine::Component {
public:
    static constexpr const char* kShortestUV = "_ShortestUVMapping";

    float featheringWidth = 0.2f;

    void Initialize();
    // Boundary points in plane space (x, y), the plane's pose.
    void UpdatePlane(std::span<const engine::Vector2> boundary, engine::Vector3 position, engine::Quaternion rotation);
    engine::Mesh* mesh() const { return mesh_.get(); }

    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "CustomPlaneVisualizer"; }

private:
    engine::Ref<engine::MeshFilter> filter_;
    engine::Ref<engine::LineRenderer> line_;
    engine::Ref<engine::MeshCollider> collider_;
    engine::Ref<engine::Material> material_;
    engine::Ref<engine::Mesh> mesh_;
};
