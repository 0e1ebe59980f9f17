/*
 * Forwards the builder's weight reads and writes to the head's controller. Each call goes through
 * Mapped(), which maps the meshes if that has not happened yet and gives null when there is no
 * head; writes then do nothing and reads give an empty list or 0.
 */
#include "avatars/builder/head_weights.h"

#include "avatars/head/avatar_face_builder_controller.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace Velmorant::Avatars {

AvatarFaceBuilderController* HeadWeights::Mapped() const {
    AvatarFaceBuilderController* head = head_.get();
    if (head && !head->mapped()) head->MapSMRs();
    return head;
}

std::vector<float> HeadWeights::GetAllFaceBS() const {
    std::vector<float> weights;
    AvatarFaceBuilderController* head = Mapped();
    if (!head || !head->faceSMR || !head->faceSMR->sharedMesh) return weights;
    // The count comes from the shared mesh and the weights from the renderer, so entry i here
    // belongs to name i of FaceBSNames() as long as the mesh is not swapped between the two calls.
    const int count = head->faceSMR->sharedMesh->blendShapeCount();
    weights.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) weights.push_back(head->faceSMR->GetBlendShapeWeight(i));
    return weights;
}

std::vector<std::string> HeadWeights::FaceBSNames() const {
    std::vector<std::string> names;
    AvatarFaceBuilderController* head = Mapped();
    if (!head || !head->faceSMR || !head->faceSMR->sharedMesh) return names;
    const engine::Mesh& mesh = *head->faceSMR->sharedMesh;
    for (int i = 0; i < mesh.blendShapeCount(); ++i) names.push_back(mesh.GetBlendShapeName(i));
    return names;
}

void HeadWeights::SetBSValue(int index, float weight) {
    if (auto* head = Mapped()) head->SetBSValues(index, weight);
}

void HeadWeights::SetBSValues(std::string_view name, float weight) {
    if (auto* head = Mapped()) head->SetBSValues(name, weight, false);
}

void HeadWeights::SetBSValuesOffFace(std::string_view name, float weight) {
    if (auto* head = Mapped()) head->SetBSValues(name, weight, true);
}

float HeadWeights::GetBSValue(std::string_view name) const {
    auto* head = Mapped();
    return head ? head->GetBSValue(name) : 0;
}

}  // namespace Velmorant::Avatars
