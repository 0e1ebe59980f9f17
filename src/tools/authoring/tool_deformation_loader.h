#pragma once
// Loads the "newAlien2" deformation set into a head, sets up its general deformer and override
// shapes, and hands the head to the scene's general-deformer slider.

#include "facetracking/deformation/ar_face_deformation_controller.h"
#include "facetracking/deformation/deformation_tools.h"

class TOOL_deformationLoader : public FaceTracker::DeformationLoaderTool {
public:
    static constexpr const char* kSetName = "newAlien2";

    engine::Ref<FaceTracker::ARFaceDeformationController> arfDC;

    // Stops after applying when this object's head has no shape named after the set.
    void Load() override;

    std::string typeName() const override { return "TOOL_deformationLoader"; }
};
