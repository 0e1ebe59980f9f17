#pragma once
// A polyline through its positions, drawn as a thin flat ribbon: each segment is a quad of
// `widthMultiplier` lying across the segment in the plane of the segment and the up axis's normal
// (a horizontal line lies flat, a vertical one faces along z), visible from both sides. Positions
// are in world space when `useWorldSpace`, else in the object's own space.

#include <memory>
#include <vector>

#include "engine/gfx/mesh.h"
#include "engine/gfx/renderer.h"
#include "engine/math/vector.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    LineRenderer() = default;
    // Copies the settings and positions; the copy builds its own ribbon.
    LineRenderer(const LineRenderer& other)
        : Renderer(other), useWorldSpace(other.useWorldSpace), widthMultiplier(other.widthMultiplier),
          positions_(other.positions_) {}

    bool useWorldSpace = true;
    float widthMultiplier = 0.01f;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Growing adds points at the origin; shrinking drops the last ones.
    void SetPositionCount(int count);
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    // Ignored for an index out of range.
    void SetPosition(int index, Vector3 position);
    // The origin for an index out of range.
    Vector3 GetPosition(int index) const;
    const std::vector<Vector3>& positions() const { return positions_; }

    // The ribbon in this object's space, built afresh for the current positions and pose.
    Mesh* drawnMesh() const override;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<LineRenderer>(*this); }
    std::string typeName() const override { return "LineRenderer"; }

private:
    std::vector<Vector3> positions_;
    mutable std::unique_ptr<Mesh> ribbon_;
};

}  // namespace engine
