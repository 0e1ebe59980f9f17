#pragma once
// Loads the "newAlien2" deformation set into a head, sets up its general deformer and override
// shapes, and hands the head to the scene's general-deformer slider.

#include "engine/core/component.h"
#include "facetracking/deformation/ar_face_deformation_controller.h"

class TOOL_deformationLoader : public engine::Component {
public:
    static constexpr const char* kSetName = "newAlien2";

    engine::Ref<FaceTracker::ARFaceDeformationController> arfDC;

    // Stops after applying when this object's head has no shape named after the set.
    void Load();

    std::string typeName() const override { return "TOOL_deformationLoader"; }
};
