/*
 * Waits for a short delay after Start, then puts a marker copy on each mapped vertex of the AR
 * face mesh. Update polls the clock and Place does the work once, reading the mesh from the
 * object's components and the pairs from `vertsTs`.
 */
#include "tools/generators/tool_visage_arkit_ap_generator.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "facetracking/masks/face_mask_controller.h"

VtoAVerts VtoAVerts::FaceMaskTable() {
    VtoAVerts table;
    for (const auto& [tracker, ar] : FaceTracker::VisageToArkitPairs()) table.vertTransformation.push_back({tracker, ar});
    return table;
}

void TOOL_Visage_ARKit_APGenerator::Start() { startTime_ = engine::Time::time(); }

void TOOL_Visage_ARKit_APGenerator::Update() {
    // Without the done() check, later frames would place further sets of markers.
    if (!done() && engine::Time::time() - startTime_ >= kDelaySeconds) Place();
}

void TOOL_Visage_ARKit_APGenerator::Place() {
    if (!arkitMesh || !ap) return Fail("No face mesh or marker to place");
    const engine::Mesh* mesh = nullptr;
    if (auto* filter = arkitMesh->GetComponent<engine::MeshFilter>()) mesh = filter->sharedMesh.get();
    // The skinned renderer's mesh is used only when the mesh filter gave none.
    if (auto* skinned = arkitMesh->GetComponent<engine::SkinnedMeshRenderer>(); !mesh && skinned)
        mesh = skinned->sharedMesh.get();
    if (!mesh) return Fail("'" + arkitMesh->name() + "' has no mesh");
    const auto& vertices = mesh->vertices();
    const auto& toWorld = arkitMesh->transform();
    for (const auto& pair : vertsTs.vertTransformation) {
        // With 100 vertices, 0 to 99 are valid. A skipped pair adds no marker, so later indexes in
        // `markers_` no longer match those of the pairs.
        if (pair.AVert < 0 || pair.AVert >= static_cast<int>(vertices.size())) {
            engine::Log::Warning("Vertex " + std::to_string(pair.AVert) + " is not on the face mesh (" +
                                 std::to_string(vertices.size()) + " vertices); skipped");
            continue;
        }
        auto& marker = engine::GameObject::Instantiate(*ap);
        marker.SetActive(true);
        // Vertices are in the mesh object's local space and need its transform to become world
        // positions.
        marker.transform().SetPosition(toWorld.TransformPoint(vertices[pair.AVert]));
        markers_.emplace_back(&marker);
    }
    Finish();
}
