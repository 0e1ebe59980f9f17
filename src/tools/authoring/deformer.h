#pragma once
// The older deformation preview: a slider at k (0..100) moves a mesh's vertices, and a skinned
// mesh's bones, by k/100 of the offsets of a `DeformedFaceData` record read from
// "<data folder>/HeadModelOffsets/<deformerName>.hmdiff".

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/json_fields.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gui/slider.h"
#include "engine/math/vector.h"

struct DeformedFaceData {
    std::vector<engine::Vector3> vOffsets;  // per vertex, in the mesh's local space
    std::vector<engine::Vector3> bOffset;   // per bone: local position delta
    std::vector<engine::Vector3> bROffset;  // per bone: Euler angle delta, degrees
    ENGINE_FIELDS(DeformedFaceData, vOffsets, bOffset, bROffset)
};

class Deformer : public engine::Component {
public:
    std::string deformerName;
    engine::Ref<engine::MeshFilter> deformedMesh;                   // a static mesh, or
    engine::Ref<engine::SkinnedMeshRenderer> deformedSkinnedMesh;  // a skinned one
    engine::Ref<engine::Slider> IntencitySlider;
    std::filesystem::path dataFolder;  // empty: the application's data folder

    void Start() override;
    void OnDestroy() override;

    // Both leave the mesh as it is without a record or when its offsets do not match the mesh.
    void ApplySkinnedDeformation(float k);
    void ApplyStaticDeformation(float k);

    const std::optional<DeformedFaceData>& record() const { return record_; }
    std::string typeName() const override { return "Deformer"; }

private:
    void OnSlider(float k);
    engine::Mesh* TargetMesh() const;
    bool Matches(const engine::Mesh& mesh) const {
        return record_ && record_->vOffsets.size() == static_cast<size_t>(mesh.vertexCount());
    }

    std::optional<DeformedFaceData> record_;
    std::vector<engine::Vector3> startVertices_, baseVertices_;
    std::vector<engine::Vector3> boneStartPositions_, boneStartAngles_;
};
