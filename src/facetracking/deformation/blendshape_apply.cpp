#include "facetracking/deformation/blendshape_apply.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/gfx/mesh.h"

namespace FaceTracker {

int ApplyBlendshape(engine::Mesh& mesh, const std::vector<VelmorantBledshape>& records, bool clear) {
    if (clear) mesh.ClearBlendShapes();
    const size_t vertexCount = static_cast<size_t>(mesh.vertexCount());
    int added = 0;
    for (const auto& record : records) {
        if (mesh.GetBlendShapeIndex(record.name) >= 0) {
            engine::Log::Warning("Mesh '" + mesh.name() + "' already has blend shape '" + record.name + "'; skipped");
            continue;
        }
        const size_t used = std::min(vertexCount, record.vOffsets.size());
        if (record.normals.size() < used || record.tangents.size() < used) {
            engine::Log::Error("Blend shape '" + record.name + "' for mesh '" + mesh.name() +
                               "' has fewer normals or tangents than offsets; skipped");
            continue;
        }
        std::vector<engine::Vector3> positions(vertexCount), normals(vertexCount);
        std::vector<engine::Vector4> tangents(vertexCount);
        for (size_t i = 0; i < used; ++i) {
            positions[i] = record.vOffsets[i];
            normals[i] = record.normals[i];
            const auto& t = record.tangents[i];
            tangents[i] = engine::Vector4(t.x, t.y, t.z, 0);
        }
        if (mesh.AddBlendShapeFrame(record.name, record.weight, std::move(positions), std::move(normals),
                                    std::move(tangents)))
            ++added;
    }
    return added;
}

}  // namespace FaceTracker
