#pragma once
// Brings a deformable head rig into the scene: imports the model, then dresses its root with the
// deformation controller and the authoring tools that load the set and list its shapes.

#include <filesystem>
#include <memory>

#include "engine/core/component.h"
#include "facetracking/deformation/ar_face_deformation_controller.h"
#include "tools/authoring/deformer.h"

namespace engine {
class GltfImport;
}

class HeadRigLoader : public engine::Component {
public:
    std::filesystem::path rigPath;
    engine::Ref<engine::Transform> parent;  // where the rig goes; none: the scene's top
    // Given the rig's face renderer and switched on once the controller has made it (keep its
    // object inactive until then).
    engine::Ref<Deformer> deformer;

    // The controller once the rig has come in.
    const engine::Ref<FaceTracker::ARFaceDeformationController>& head() const { return head_; }

    void Start() override;
    void Update() override;
    std::string typeName() const override { return "HeadRigLoader"; }

private:
    std::shared_ptr<engine::GltfImport> import_;
    engine::Ref<FaceTracker::ARFaceDeformationController> head_;
};
