/*
 * Builds its rows from the blend shapes of a head's mesh and routes each change back through
 * `ChangeBSWeight`. The shape's index travels with the row, so a slider at 0.4 on row 3 sets shape
 * 3 to weight 40.
 */
#include "tools/authoring/tool_new_bs_tweek.h"

#include "engine/core/game_object.h"
#include "tools/authoring/tool_bs_tweeker.h"

void TOOL_NewBSTweek::Init(FaceTracker::ARFaceDeformationController* controller) {
    arFDC = controller;
    if (!controller || !controller->face || !controller->face->sharedMesh || !rowTemplate || !container) return;
    const engine::Mesh& mesh = *controller->face->sharedMesh;
    // The rows hold a checked reference instead of a bare `this`, as they may outlive the panel.
    const engine::Ref<TOOL_NewBSTweek> self = this;
    for (int i = 0; i < mesh.blendShapeCount(); ++i) {
        auto& row = engine::GameObject::Instantiate(*rowTemplate, container.get());
        row.SetActive(true);
        auto* tweeker = row.GetComponent<TOOL_BSTweeker>();
        if (!tweeker) continue;
        tweeker->NewInit(i, mesh.GetBlendShapeName(i), [self](int index, float weight) {
            if (self) self->ChangeBSWeight(index, weight);
        });
    }
}

void TOOL_NewBSTweek::ChangeBSWeight(int index, float weight) {
    if (arFDC && arFDC->face) arFDC->face->SetBlendShapeWeight(index, weight);
}
