/*
 * Rebuilds a plane's mesh, outline and collider shape from each new boundary. Initialize has to
 * run first: it finds the components, and UpdatePlane skips whatever was not found. One mesh is
 * created on first use, refilled on later updates and shared by the filter and the collider.
 */
#include "arworld/planes/custom_plane_visualizer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/renderer.h"
#include "platform/ar/ar_plane_mesh_generators.h"

void CustomPlaneVisualizer::Initialize() {
    filter_ = gameObject().GetComponent<engine::MeshFilter>();
    line_ = gameObject().GetComponent<engine::LineRenderer>();
    collider_ = gameObject().GetComponent<engine::MeshCollider>();
    if (auto* renderer = gameObject().GetComponent<engine::MeshRenderer>()) material_ = renderer->material();
}

void CustomPlaneVisualizer::UpdatePlane(std::span<const engine::Vector2> boundary, engine::Vector3 position,
                                        engine::Quaternion rotation) {
    transform().SetPositionAndRotation(position, rotation);
    if (filter_) {
        if (!mesh_) mesh_ = &engine::AssetStore::Create<engine::Mesh>("CustomPlane");
        // The fan is built in the object's own space: the pose is already on the object.
        if (platform::ar::ARPlaneMeshGenerators::GenerateMesh(*mesh_, platform::ar::Pose{}, boundary, 1e-6f)) {
            const auto& vertices = mesh_->vertices();
            const size_t n = vertices.size();
            std::vector<engine::Vector2> feather(n, engine::Vector2{0, 0});
            float shortest = std::numeric_limits<float>::max();
            // The fan's centre is the last vertex, so the loop stops one short of it and its u
            // stays 0.
            const engine::Vector3 centre = vertices[n - 1];
            for (size_t i = 0; i + 1 < n; ++i) {
                const float d = (vertices[i] - centre).magnitude();
                // With a width of 0.2, an edge point 1 from the centre gets 1 / 0.8 = 1.25, so u
                // passes 1 at 0.8, where the feathering begins. The floor of 0.001 keeps the
                // divisor positive when the point is closer than the width.
                const float u = d / std::max(d - featheringWidth, 0.001f);
                feather[i] = {u, 0};
                shortest = std::min(shortest, u);
            }
            mesh_->SetUV2(std::move(feather));
            // Needs at least one edge vertex; otherwise shortest would still be the largest float.
            if (material_ && n > 1) material_->SetFloat(kShortestUV, shortest);
        }
        filter_->sharedMesh = mesh_.get();
    }
    if (line_) {
        std::vector<engine::Vector3> points;
        points.reserve(boundary.size());
        // The boundary's y becomes z, because the plane lies flat in its object's space.
        for (const auto& p : boundary) points.push_back({p.x, 0, p.y});
        line_->SetPositions(std::move(points));
    }
    if (collider_ && mesh_) collider_->sharedMesh = mesh_.get();
}

// The mesh and the renderer's own material copy belong to this component.
void CustomPlaneVisualizer::OnDestroy() {
    if (mesh_) engine::Object::Destroy(mesh_.get());
    if (material_) engine::Object::Destroy(material_.get());
}

std::unique_ptr<engine::Component> CustomPlaneVisualizer::Clone() const {
    // The copy builds its own mesh.
    auto copy = std::make_unique<CustomPlaneVisualizer>();
    // Only the setting is carried over; the copy has no component references until Initialize runs
    // on it.
    copy->featheringWidth = featheringWidth;
    return copy;
}
