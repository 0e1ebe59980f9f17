#pragma once
// Reshapes a rigged head (face, eyes, eyelashes, mouth, teeth) with deformation sets: at start its
// part meshes become skinned meshes and their variants are listed; on request a set's blend shapes
// are added, and the general deformer and the override shapes are driven.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "facetracking/deformation/face_blendshapes.h"

namespace FaceTracker {

struct VelmorantMeshVariant {
    engine::Ref<engine::SkinnedMeshRenderer> smr;
    std::string BSname;
    int weight = 100;
    bool isOverider = false;
};

struct ConnectedDeformer {
    engine::Ref<engine::SkinnedMeshRenderer> smr;
    int BSIndex = -1;
};

struct GeneralDeformer {
    std::vector<ConnectedDeformer> smrWithGeneralDeformer;
};

struct BSOverrider {
    std::string overridedBS;
    std::vector<ConnectedDeformer> smrWithOverride;
};

class ARFaceDeformationController : public engine::Component {
public:
    // Kept upright about the vertical axis while the neck is driven; may be none.
    engine::Ref<engine::Transform> bodyPivot;

    engine::Ref<engine::SkinnedMeshRenderer> face, leftEye, rightEye, leftTopEyelash, leftBottomEyelash,
        rightTopEyelash, rightBottomEyelash, innerMouth, teethTop, teethBpttom;
    std::vector<VelmorantMeshVariant> faceVariants, leftEyeVariants, rightEyeVariants, leftTopEyelashVariants,
        leftBottomEyelashVariants, rightTopEyelashVariants, rightBottomEyelashVariants, innerMouthVariants,
        teethTopVariants, teethBpttomVariants;

    // Object names of the ten parts, in the order of the fields above.
    std::array<std::string, FaceBlendshapes::kParts> partNames{
        "mesh_m_high_baseFace_001",    "mesh_l_high_cornea_001",      "mesh_r_high_cornea_001",
        "mesh_lu_low_eyeLash_001",     "mesh_ld_low_eyeLash_001",     "mesh_ru_low_eyeLash_001",
        "mesh_rd_low_eyeLash_001",     "mesh_m_high_mouthTongue_001", "mesh_m_high_topTeeth_001",
        "mesh_m_high_bottomTeeth_001"};

    void Start() override;
    void Update() override;

    // Loads <streaming assets>/HeadModelOffsets/<name>.hmdiff; when it cannot, the previous set stays.
    void GetDeormationData(const std::string& name);
    void ApplyBlendshapes(bool clear);
    void ApplyDeformationData(const std::string& name, bool clear);

    bool InitGeneralDeformer(const std::string& pattern);
    void InitOverridedBS();
    void TrySetGeneraldeformerValue(float value);
    float TrySetOverridedBS(const std::string& name, float value);

    float gDeformerVal() const { return gDeformerVal_; }
    const std::optional<FaceBlendshapes>& loadedSet() const { return set_; }
    const std::optional<GeneralDeformer>& generalDeformer() const { return deformer_; }
    const std::vector<BSOverrider>& overrides() const { return overrides_; }
    // Face blend shape indexes of "neck_bend_left", "_right", "_front", "_back" (-1 when absent).
    const std::array<int, 4>& neckIndexes() const { return neck_; }

    // The renderer and variants of part 0..9, in the order of the fields above.
    engine::Ref<engine::SkinnedMeshRenderer>& PartRenderer(int part);
    std::vector<VelmorantMeshVariant>& PartVariants(int part);

    std::string typeName() const override { return "ARFaceDeformationController"; }

private:
    void ConvertPart(int part);
    std::vector<engine::SkinnedMeshRenderer*> HeadRenderers() const;

    std::optional<FaceBlendshapes> set_;
    std::optional<GeneralDeformer> deformer_;
    std::vector<BSOverrider> overrides_;
    bool overridesCollected_ = false;
    float gDeformerVal_ = 0;
    std::array<int, 4> neck_{-1, -1, -1, -1};
    bool neck_flag_ = false;
};

}  // namespace FaceTracker
