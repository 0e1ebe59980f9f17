#pragma once
// A custom plane laid over a detected plane: a flat convex mesh of at most five corners under its
// anchor, with feathering coordinates at its edge, corner handles while planes are edited, a look
// by plane mode and orientation, and a shadow child that shares its mesh. Its mesh collider on
// "arPlanesBlue" carries placement and shadows on the edited surface; attachedTo names the detected
// plane it stands for.

#include <memory>
#include <string>
#include <vector>

#include "arworld/ar_plane_material_controller.h"
#include "arworld/custom_planes/custom_occlusion_plane.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/math/vector.h"
#include "engine/physics/mesh_collider.h"
#include "platform/ar/ar_plane.h"


namespace Velmorant {

class ARPlaneConvexCustom : public engine::Component {
public:
    static constexpr int kMaxCorners = 5;
    static constexpr float kAreaTolerance = 1e-6f;

    // Outline in the plane's local x and z.
    std::vector<engine::Vector2> boundary;
    std::vector<engine::Ref<engine::Transform>> boundPoints;  // corner handles, one per outline point
    engine::Ref<engine::Mesh> mesh;                           // owned
    engine::Ref<engine::Transform> bPlaneTransform;           // shadow child
    float featheringWidth = 0.03f;
    engine::Ref<engine::Material> editMaterial, editHorizontalMaterial, occlusionMaterial, horizontalMaterial;
    engine::Ref<engine::Material> currentMaterial;  // own copy of the template in use
    engine::Vector3 normal;
    CustomOcclusionPlane::PlaneMode planeMode = CustomOcclusionPlane::PlaneMode::none;
    CustomOcclusionPlane::PlaneOrientation planeOrientation = CustomOcclusionPlane::PlaneOrientation::horizontal;
    engine::Ref<platform::ar::ARPlane> attachedTo;
    engine::Ref<engine::GameObject> cornerTemplate;
    engine::Ref<engine::Camera> viewCamera;  // handed to the corners; the main camera when unset

    void InitializePlane(const std::vector<engine::Vector2>& outline, engine::Vector3 planeNormal,
                         CustomOcclusionPlane::PlaneOrientation orientation);
    void SetPlaneMode(CustomOcclusionPlane::PlaneMode mode);
    void SetShadows(bool on);
    // Moves corner `index` to the world point and rebuilds the mesh.
    void CornerMoved(int index, engine::Vector3 worldPosition);
    // Rebuilds the mesh from the handles (the outline when they are not shown); an outline the
    // generator refuses keeps the previous mesh.
    void GeneratePlane();
    void DestroyPlane();
    void SetPlaneLayer(int layer);

    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "ARPlaneConvexCustom"; }

private:
    void SpawnCorners();
    void RemoveCorners();
    void GenerateBoundaryUVs(engine::Mesh& built);
    engine::MeshRenderer* Renderer() const { return GetComponent<engine::MeshRenderer>(); }
    void SetMaterialCopy(engine::Material* templateMaterial);
    bool vertical() const { return planeOrientation == CustomOcclusionPlane::PlaneOrientation::vertical; }
    float shortestUV_ = 1;  // the smallest feathering coordinate of the last mesh
};

}  // namespace Velmorant
