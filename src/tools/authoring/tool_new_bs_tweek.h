#pragma once
// The face blend-shape tweak panel: a row per blend shape of a head's face mesh, each setting
// its shape's weight.

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "facetracking/deformation/ar_face_deformation_controller.h"

class TOOL_NewBSTweek : public engine::Component {
public:
    engine::Ref<engine::GameObject> rowTemplate;  // holds a TOOL_BSTweeker
    engine::Ref<engine::Transform> container;
    engine::Ref<FaceTracker::ARFaceDeformationController> arFDC;

    // Binds the head and copies the row template under `container` once per face blend shape,
    // in index order.
    void Init(FaceTracker::ARFaceDeformationController* controller);
    void ChangeBSWeight(int index, float weight);

    std::string typeName() const override { return "TOOL_NewBSTweek"; }
};
