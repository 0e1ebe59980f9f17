/*
 * Walks the records in order and turns each usable one into a single blend shape frame, cutting or
 * padding its deltas to the mesh's vertex count.
 */
#include "facetracking/deformation/blendshape_apply.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/gfx/mesh.h"

namespace FaceTracker {

int ApplyBlendshape(engine::Mesh& mesh, const std::vector<VelmorantBledshape>& records, bool clear) {
    if (clear) mesh.ClearBlendShapes();
    const size_t vertexCount = static_cast<size_t>(mesh.vertexCount());
    int added = 0;
    for (const auto& record : records) {
        // The lookup sees the mesh as it stands now, so a name repeated within the records is also
        // skipped once its first copy has been added.
        if (mesh.GetBlendShapeIndex(record.name) >= 0) {
            engine::Log::Warning("Mesh '" + mesh.name() + "' already has blend shape '" + record.name + "'; skipped");
            continue;
        }
        if (!std::isfinite(record.weight) || record.weight <= 0) {
            engine::Log::Warning("Blend shape '" + record.name + "' has weight " + std::to_string(record.weight) +
                                 "; skipped");
            continue;
        }
        // Entries past the mesh's vertices are ignored; vertices past a list's entries get none.
        std::vector<engine::Vector3> positions(vertexCount), normals(vertexCount);
        std::vector<engine::Vector4> tangents(vertexCount);
        std::copy_n(record.vOffsets.begin(), std::min(vertexCount, record.vOffsets.size()), positions.begin());
        std::copy_n(record.normals.begin(), std::min(vertexCount, record.normals.size()), normals.begin());
        // Copied one by one because a record's tangent has three components and the mesh takes
        // four; the record has no delta for w, so it is 0.
        for (size_t i = 0; i < std::min(vertexCount, record.tangents.size()); ++i) {
            const auto& t = record.tangents[i];
            tangents[i] = engine::Vector4(t.x, t.y, t.z, 0);
        }
        // Counted only when the mesh accepts the frame, so the result can be lower than the number
        // of usable records.
        if (mesh.AddBlendShapeFrame(record.name, record.weight, std::move(positions), std::move(normals),
                                    std::move(tangents)))
            ++added;
    }
    return added;
}

}  // namespace FaceTracker
