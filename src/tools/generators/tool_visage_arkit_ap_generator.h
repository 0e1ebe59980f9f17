#pragma once
// Marks on an AR face mesh the vertices of the tracker-to-AR-face vertex map: one second after it
// starts, a copy of the marker `ap` is placed at the world position of each pair's AR vertex.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/data/json_fields.h"
#include "tools/authoring/authoring_tool.h"

struct VtoAVert {
    int VVert = 0;  // vertex of the face tracker's face model
    int AVert = 0;  // vertex of the AR face mesh
    ENGINE_FIELDS(VtoAVert, VVert, AVert)
};

struct VtoAVerts {
    std::vector<VtoAVert> vertTransformation;
    ENGINE_FIELDS(VtoAVerts, vertTransformation)

    // The face-mask engine's own map.
    static VtoAVerts FaceMaskTable();
};

class TOOL_Visage_ARKit_APGenerator : public tools::AuthoringTool {
public:
    static constexpr double kDelaySeconds = 1.0;

    engine::Ref<engine::GameObject> arkitMesh;
    engine::Ref<engine::GameObject> ap;
    VtoAVerts vertsTs;

    void Start() override;
    void Update() override;

    // The markers placed, in pair order (pairs whose vertex is not on the mesh are skipped).
    const std::vector<engine::Ref<engine::GameObject>>& markers() const { return markers_; }

    std::string typeName() const override { return "TOOL_Visage_ARKit_APGenerator"; }

private:
    void Place();

    double startTime_ = 0;
    std::vector<engine::Ref<engine::GameObject>> markers_;
};
