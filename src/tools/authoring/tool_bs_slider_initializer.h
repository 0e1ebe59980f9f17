#pragma once
// Hooks a head up to the tweak tools of its scene: the general-deformer slider at start, the
// blend-shape tweak panel on request.

#include "facetracking/deformation/ar_face_deformation_controller.h"
#include "facetracking/deformation/deformation_tools.h"

class TOOL_BSSliderInitializer : public FaceTracker::DeformationSliderTool {
public:
    engine::Ref<FaceTracker::ARFaceDeformationController> thisFameSMR;

    // Sets up the first tweak panel in the scene with `thisFameSMR`; nothing without one.
    void SpawnTweakers() override;

    void Start() override;
    std::string typeName() const override { return "TOOL_BSSliderInitializer"; }
};
