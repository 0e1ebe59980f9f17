#pragma once
// Hooks a head up to the tweak tools of its scene: the general-deformer slider at start, the
// blend-shape tweak panel on request.

#include "engine/core/component.h"
#include "facetracking/deformation/ar_face_deformation_controller.h"

class TOOL_BSSliderInitializer : public engine::Component {
public:
    engine::Ref<FaceTracker::ARFaceDeformationController> thisFameSMR;

    // Sets up the first tweak panel in the scene with `thisFameSMR`; nothing without one.
    void SpawnTweakers();

    void Start() override;
    std::string typeName() const override { return "TOOL_BSSliderInitializer"; }
};
