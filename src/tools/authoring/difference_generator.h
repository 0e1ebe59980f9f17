#pragma once
// Writes a head deformation set (".hmdiff"): static shapes that morph the base rig's parts into the
// target rig's (and into each of the target's part variants), and/or the target parts' own blend
// shapes. Runs once when it starts, after the rigs have set up their parts.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "facetracking/deformation/ar_face_deformation_controller.h"
#include "tools/authoring/authoring_tool.h"

enum class GeneratorType { BS_From_Static = 0, BS_Transfer = 1, BS_Static_and_Transfer = 2 };

class DiffereceGenerator : public tools::AuthoringTool {
public:
    std::string ResultName;
    engine::Ref<FaceTracker::ARFaceDeformationController> fdcOriginal;
    engine::Ref<FaceTracker::ARFaceDeformationController> fdcTarget;
    GeneratorType gType = GeneratorType::BS_From_Static;
    // Where the set goes; empty: <streaming assets>/HeadModelOffsets.
    std::filesystem::path outFolder;

    std::optional<FaceTracker::FaceBlendshapes> faceBS;

    void Start() override { Generate(); }
    // Builds the set and writes <outFolder>/<ResultName>.hmdiff, replacing it. A part whose
    // meshes differ in vertex count fails the run, naming the part; nothing is written then.
    void Generate();

    std::string typeName() const override { return "DiffereceGenerator"; }

private:
    bool GenerateBSSytemFromStatic();
    void TransferBSs();
    std::optional<FaceTracker::VelmorantBledshape> BSFromStatic(const std::string& name, int part,
                                                                engine::SkinnedMeshRenderer& base,
                                                                engine::SkinnedMeshRenderer& target);
};
