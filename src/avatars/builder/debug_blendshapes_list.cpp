/*
 * Builds one slider per blendshape of the current head's face mesh, each wired straight to the
 * head's weights. The two buttons switch the panel, and both paths end in SpawnBS, which discards
 * the old sliders and reads names and weights afresh.
 */
#include "avatars/builder/debug_blendshapes_list.h"

#include "avatars/builder/builder_lists.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gui/selectable.h"
#include "ui/colours/bs_slider.h"

namespace Velmorant::Avatars {

// `bound_` keeps each click handler subscribed once, even if enabling runs twice without a disable
// between.
void DEBUG_blendshapesList::OnEnable() {
    if (bound_) return;
    if (DEBUG_button) DEBUG_button->onClick.Add(this, &DEBUG_blendshapesList::Show);
    if (DEBUG_close) DEBUG_close->onClick.Add(this, &DEBUG_blendshapesList::Close);
    bound_ = true;
}

void DEBUG_blendshapesList::OnDisable() {
    if (!bound_) return;
    if (DEBUG_button) DEBUG_button->onClick.Remove(this, &DEBUG_blendshapesList::Show);
    if (DEBUG_close) DEBUG_close->onClick.Remove(this, &DEBUG_blendshapesList::Close);
    bound_ = false;
}

void DEBUG_blendshapesList::Show() {
    ShowObject(panel, true);
    SpawnBS();
}

void DEBUG_blendshapesList::Close() {
    ShowObject(panel, false);
    SpawnBS();
}

// The old sliders go before the checks, so without a head, mesh or template the list ends up empty
// instead of showing outdated rows. The head is fetched only while `face` is empty.
void DEBUG_blendshapesList::SpawnBS() {
    DestroyAll(sliders);
    if (!face && faceBuilderController) face = faceBuilderController->GetCurrentHead();
    if (!face || !face->faceSMR || !face->faceSMR->sharedMesh || !sliderTemplate) return;
    const engine::Mesh& mesh = *face->faceSMR->sharedMesh;
    for (int i = 0; i < mesh.blendShapeCount(); ++i) {
        const std::string name = mesh.GetBlendShapeName(i);
        UI::BSSlider& slider = SpawnFrom(sliderTemplate, container.get(), name);
        // The callback holds its own reference to the head, tested on each change, so it does not
        // reach through this component.
        slider.InitDebugSlider(name, face->GetBSValue(name),
                               [head = face](const std::string& bs, float value) {
                                   if (head) head->SetBSValues(bs, value);
                               });
        sliders.emplace_back(&slider);
    }
}

}  // namespace Velmorant::Avatars
