/*
 * Forwards slider changes to the bound head. Changes made before `InitSlider` are dropped because
 * `faceSMR` is still empty, and binding again simply redirects the slider to the new head.
 */
#include "tools/authoring/tool_face_bs_controller_slider.h"

#include "engine/core/game_object.h"

void TOOL_FaceBSControllerSlider::InitSlider(FaceTracker::ARFaceDeformationController* controller) {
    faceSMR = controller;
    if (BSSlider) BSSlider->gameObject().SetActive(true);
}

void TOOL_FaceBSControllerSlider::Start() {
    if (BSSlider) BSSlider->onValueChanged.Add(this, &TOOL_FaceBSControllerSlider::OnSliderChanged);
}

void TOOL_FaceBSControllerSlider::OnSliderChanged(float value) {
    if (faceSMR) faceSMR->TrySetGeneraldeformerValue(value);
}
