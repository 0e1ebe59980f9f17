/*
 * Runs a fixed sequence on request: fetch the set, apply it, then prepare the general deformer.
 * The override shapes and the slider follow only if that last step succeeds, and a missing slider
 * is skipped quietly.
 */
#include "tools/authoring/tool_deformation_loader.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "tools/authoring/tool_face_bs_controller_slider.h"

void TOOL_deformationLoader::Load() {
    if (!arfDC) {
        engine::Log::Error("TOOL_deformationLoader on '" + gameObject().name() + "' has no head to load into");
        return;
    }
    arfDC->GetDeormationData(kSetName);
    arfDC->ApplyBlendshapes(true);
    auto* own = GetComponent<FaceTracker::ARFaceDeformationController>();
    if (!own || !own->InitGeneralDeformer(kSetName)) return;
    own->InitOverridedBS();
    if (auto* slider = engine::GameObject::FindObjectOfType<TOOL_FaceBSControllerSlider>()) slider->InitSlider(arfDC.get());
}
