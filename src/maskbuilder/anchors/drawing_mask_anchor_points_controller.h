#pragma once
// The anchor points of the builder's head: one object per row of the anchor table, made when the
// head model starts, under the face mesh's parent. Vertex anchors follow the deforming face mesh
// each frame; extra anchors follow objects of the head. Anchors keep the convention of the
// face-mask engine's anchors, so an object placed here is worn where it was placed: turned with
// the face, local scale (-1, 1, 1), vertex anchors exactly on their vertex, the engine's eye ids
// shifted as it shifts them.

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/math/vector.h"
#include "maskbuilder/anchors/anchor_point.h"
#include "facetracking/document/mask_document.h"

namespace MaskBuilder {

struct AnchorPointData {
    int32_t MeshVertexIndex = -1;
    int32_t ARkitMeshVertedIndex = -1;
    int32_t MirroredMeshVertexIndex = -1;
};

class drawingMaskAnchorPointsController : public engine::Component {
public:
    static constexpr int kExtraBase = 100000;
    static constexpr float kMarkerRadius = 0.004f;

    std::vector<AnchorPointData> anchorPointsVerts;
    std::vector<ExtraAnchorPointData> extraAPoints;
    std::vector<engine::Ref<anchorPoint>> anchorPoints;
    engine::Ref<engine::SkinnedMeshRenderer> smr;
    engine::Ref<engine::GameObject> paintFace, occluder;
    engine::Ref<engine::Animator> mainFaceAnim;
    engine::Vector3 pointOffset{0, 0, -0.001f};
    engine::Vector3 eyesShift{0, -0.002f, 0};
    std::vector<int> eyeIds{7, 29};
    engine::Ref<engine::Material> markerMaterial;
    bool updatePoints = false;

    const std::vector<engine::Ref<anchorPoint>>& GetAnchorPoints() const { return anchorPoints; }
    // The first anchor whose vertex or extra id is `id`; none for a negative id or no match.
    anchorPoint* GetAnchorPointByID(int id) const;
    // The nearest anchor (the earlier on a tie), none without anchors.
    anchorPoint* GetNearestAnchorPoint(const engine::Vector3& world) const;
    engine::GameObject* GetFace() const { return paintFace.get(); }
    engine::GameObject* GetOccluder() const { return occluder.get(); }
    // Plays a gesture preview: 1 blink, 2 open mouth, 3 smile, 4 wink, 5 raised brows, else reset.
    void ActivatePreviewSate(int gesture);
    // Moves every anchor to its point of the current face shape.
    void UpdateAnchorPoints();

    void Start() override;
    void LateUpdate() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<drawingMaskAnchorPointsController>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "drawingMaskAnchorPointsController"; }

private:
    anchorPoint& MakeAnchor(const std::string& name);
    bool IsEyeId(int id) const;
    std::vector<engine::Vector3> positions_, normals_;
    bool warnedRange_ = false;
};

// The six face-preview triggers, by gesture id 0-5.
extern const char* const kFaceGestureTriggers[6];

}  // namespace MaskBuilder
