#pragma once
// The general-deformer slider: once bound to a head it shows itself, and every change sets the
// head's general deformer to the slider's value.

#include "engine/core/component.h"
#include "engine/gui/slider.h"
#include "facetracking/deformation/ar_face_deformation_controller.h"

class TOOL_FaceBSControllerSlider : public engine::Component {
public:
    engine::Ref<engine::Slider> BSSlider;
    engine::Ref<FaceTracker::ARFaceDeformationController> faceSMR;  // bound at run time

    void InitSlider(FaceTracker::ARFaceDeformationController* controller);

    void Start() override;
    std::string typeName() const override { return "TOOL_FaceBSControllerSlider"; }

private:
    void OnSliderChanged(float value);
};
