/*
 * Builds and rebuilds a small editable plane mesh from an outline. InitializePlane stores the
 * outline, spawns handles on it and generates the mesh; a dragged handle comes back through
 * CornerMoved, which regenerates from the handle positions and stores the accepted outline. Mode
 * changes swap the private material copy and add or remove the handles, which are always respawned
 * from the stored outline. The mesh, the material copy and the handles belong to this component
 * and are destroyed with it.
 */
#include "arworld/custom_planes/ar_plane_convex_custom.h"

#include <algorithm>
#include <limits>

#include "arworld/custom_planes/custom_occlusion_corner.h"
#include "arworld/custom_planes/segment.h"
#include "engine/core/asset.h"
#include "engine/core/transform.h"
#include "platform/ar/ar_plane_mesh_generators.h"

namespace Velmorant {
using Mode = CustomOcclusionPlane::PlaneMode;

void ARPlaneConvexCustom::InitializePlane(const std::vector<engine::Vector2>& outline, engine::Vector3 planeNormal,
                                          CustomOcclusionPlane::PlaneOrientation orientation) {
    planeOrientation = orientation;
    normal = planeNormal;
    // The outline must be stored before the handles are spawned, as they take their number and
    // places from it.
    boundary = SimplifyBounds(outline, kMaxCorners);
    if (!mesh) {
        auto& made = engine::AssetStore::Create<engine::Mesh>();
        made.SetName(gameObject().name() + " mesh");
        mesh = &made;
    }
    SpawnCorners();
    GeneratePlane();
}

void ARPlaneConvexCustom::SpawnCorners() {
    RemoveCorners();
    // Without a template there are no handles, and GeneratePlane falls back on the stored outline.
    if (!cornerTemplate) return;
    for (size_t i = 0; i < boundary.size(); ++i) {
        auto& handle = engine::GameObject::Instantiate(*cornerTemplate, &transform());
        handle.SetActive(true);
        // The outline's second coordinate is local z: (0.5, -0.2) becomes (0.5, 0, -0.2).
        handle.transform().SetLocalPosition({boundary[i].x, 0, boundary[i].y});
        auto* corner = handle.GetComponent<CustomOcclusionCorner>();
        if (!corner) corner = &handle.AddComponent<CustomOcclusionCorner>();
        corner->parentConvexPlane = this;
        corner->cornerIndex = static_cast<int>(i);
        corner->normalVector = normal;
        if (!corner->viewCamera) corner->viewCamera = viewCamera;
        // Handles are added in outline order, so cornerIndex, the place in boundPoints and the
        // place in boundary stay the same number.
        boundPoints.emplace_back(&handle.transform());
    }
}

void ARPlaneConvexCustom::RemoveCorners() {
    for (auto& handle : boundPoints)
        if (handle) engine::Object::Destroy(&handle->gameObject());
    boundPoints.clear();
}

void ARPlaneConvexCustom::GeneratePlane() {
    if (!mesh) return;
    std::vector<engine::Vector2> outline = boundary;
    // The handles count only when there is one for each outline point; after RemoveCorners the
    // list is empty and the outline is used as stored.
    if (boundPoints.size() == boundary.size())
        for (size_t i = 0; i < boundPoints.size(); ++i) {
            if (!boundPoints[i]) continue;
            // Taking x and z in local space flattens the handle onto the plane, so a height picked
            // up in a drag does not reach the mesh.
            const engine::Vector3 local = transform().InverseTransformPoint(boundPoints[i]->position());
            outline[i] = {local.x, local.z};
        }
    // Built aside, so a refused outline leaves the mesh as it was.
    engine::Mesh built;
    if (!platform::ar::ARPlaneMeshGenerators::GenerateMesh(built, {transform().localPosition(), transform().localRotation()},
                                                            outline, kAreaTolerance))
        return;
    // Stored only once the generator has accepted it, so handles spawned later start from an
    // outline that makes a valid mesh.
    boundary = outline;
    GenerateBoundaryUVs(built);
    mesh->Clear();
    mesh->SetVertices(built.vertices());
    mesh->SetNormals(built.normals());
    mesh->SetUV(built.uv());
    mesh->SetUV2(built.uv2());
    mesh->SetTriangles(built.triangles());
    if (auto* filter = GetComponent<engine::MeshFilter>()) filter->sharedMesh = mesh;
    if (auto* collider = GetComponent<engine::MeshCollider>()) collider->sharedMesh = mesh;
}

// Gives each edge vertex u = d / (d - featheringWidth), with d its distance from the centre, which
// is the last vertex and keeps 0. Interpolated outwards, u passes 1 exactly featheringWidth before
// the corner. With d = 0.5 and a width of 0.03 the corner gets 0.5 / 0.47, about 1.064.
void ARPlaneConvexCustom::GenerateBoundaryUVs(engine::Mesh& built) {
    const auto& vertices = built.vertices();
    if (vertices.empty()) return;
    const engine::Vector3 centre = vertices.back();
    std::vector<engine::Vector2> feather(vertices.size(), engine::Vector2{0, 0});
    float shortest = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i + 1 < vertices.size(); ++i) {
        const float d = engine::Vector3::Distance(vertices[i], centre);
        // The floor keeps the divisor positive for corners nearer than the width: d = 0.02 gives
        // 0.02 / 0.001 = 20.
        const float u = d / std::max(d - featheringWidth, 0.001f);
        feather[i] = {u, 0};
        shortest = std::min(shortest, u);
    }
    built.SetUV2(std::move(feather));
    shortestUV_ = shortest;
    // Only the plane's own copy: the template's look is shared by every new custom plane.
    if (currentMaterial) currentMaterial->SetFloat("_ShortestUVMapping", shortestUV_);
}

// Replaces the private copy and destroys the old one; a null template leaves the renderer without
// a material.
void ARPlaneConvexCustom::SetMaterialCopy(engine::Material* templateMaterial) {
    if (currentMaterial) engine::Object::Destroy(currentMaterial.get());
    currentMaterial = nullptr;
    if (templateMaterial) {
        currentMaterial = &engine::AssetStore::Create<engine::Material>(*templateMaterial);
        // A fresh copy carries the template's value, so the one computed for the current mesh has
        // to be written again.
        currentMaterial->SetFloat("_ShortestUVMapping", shortestUV_);
    }
    if (auto* renderer = Renderer()) renderer->SetSharedMaterial(currentMaterial.get());
}

void ARPlaneConvexCustom::SetPlaneMode(Mode mode) {
    // A new plane starts in mode none, so setting none on it changes nothing and its renderer
    // keeps the material it came with.
    if (mode == planeMode) return;
    switch (mode) {
        case Mode::none: SetMaterialCopy(nullptr); break;
        case Mode::visualize:
        case Mode::edit:
        case Mode::editPlanes: SetMaterialCopy((vertical() ? editMaterial : editHorizontalMaterial).get()); break;
        case Mode::occlusion: SetMaterialCopy((vertical() ? occlusionMaterial : horizontalMaterial).get()); break;
    }
    // Mode none leaves the handles as they are; the other modes either respawn or remove them.
    if (mode == Mode::editPlanes)
        SpawnCorners();
    else if (mode != Mode::none)
        RemoveCorners();
    planeMode = mode;
}

// Depends on the current mode and writes to the current material copy. SetPlaneMode makes a new
// copy, so call this again after a mode change.
void ARPlaneConvexCustom::SetShadows(bool on) {
    const bool shown = on && (planeMode == Mode::visualize || planeMode == Mode::editPlanes || planeMode == Mode::occlusion);
    if (bPlaneTransform) {
        bPlaneTransform->gameObject().SetActive(shown);
        if (shown)
            if (auto* filter = bPlaneTransform->gameObject().GetComponent<engine::MeshFilter>()) filter->sharedMesh = mesh;
    }
    if (currentMaterial) currentMaterial->SetInt("UseShadow", shown ? 1 : 0);
}

void ARPlaneConvexCustom::CornerMoved(int index, engine::Vector3 worldPosition) {
    // An index out of range or a handle already destroyed is ignored.
    if (index < 0 || index >= static_cast<int>(boundPoints.size()) || !boundPoints[index]) return;
    boundPoints[index]->SetPosition(worldPosition);
    GeneratePlane();
}

void ARPlaneConvexCustom::DestroyPlane() {
    if (mesh) engine::Object::Destroy(mesh.get());
    // With no mesh GeneratePlane does nothing until InitializePlane makes a new one.
    mesh = nullptr;
}

void ARPlaneConvexCustom::SetPlaneLayer(int layer) {
    gameObject().layer = layer;
    if (bPlaneTransform) bPlaneTransform->gameObject().layer = layer;
}

void ARPlaneConvexCustom::OnDestroy() {
    RemoveCorners();
    DestroyPlane();
    if (currentMaterial) engine::Object::Destroy(currentMaterial.get());
    currentMaterial = nullptr;
}

// Copies the settings only. Outline, handles, mesh, material copy and attachedTo stay behind, so
// two planes never own the same mesh; the clone needs InitializePlane.
std::unique_ptr<engine::Component> ARPlaneConvexCustom::Clone() const {
    auto copy = std::make_unique<ARPlaneConvexCustom>();
    copy->bPlaneTransform = bPlaneTransform;
    copy->featheringWidth = featheringWidth;
    copy->editMaterial = editMaterial;
    copy->editHorizontalMaterial = editHorizontalMaterial;
    copy->occlusionMaterial = occlusionMaterial;
    copy->horizontalMaterial = horizontalMaterial;
    copy->cornerTemplate = cornerTemplate;
    copy->viewCamera = viewCamera;
    return copy;
}

void ARPlaneConvexCustom::Remap(const engine::CloneMap& map) { map.Remap(bPlaneTransform); }

}  // namespace Velmorant
