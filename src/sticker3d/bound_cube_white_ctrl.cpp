/*
 * Collects world points from the corner markers, or from a transformed unit cube if none is set,
 * and keeps their largest x and y.
 */
#include "sticker3d/bound_cube_white_ctrl.h"

#include <algorithm>
#include <limits>

#include "engine/core/clone_map.h"

void boundCubeWhiteCtrl::Measure() {
    std::vector<engine::Vector3> points;
    for (const auto& marker : cornerMarkers)
        if (marker) points.push_back(marker->position());
    if (points.empty())
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) points.push_back(transform().TransformPoint({x, y, z}));
    // Starting from 0 would give a wrong maximum for a box that lies wholly at negative
    // coordinates.
    maxX = maxY = -std::numeric_limits<float>::infinity();
    for (const auto& p : points) {
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
}

void boundCubeWhiteCtrl::Remap(const engine::CloneMap& map) {
    for (auto& marker : cornerMarkers) map.Remap(marker);
}
