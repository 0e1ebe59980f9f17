#pragma once
// An anchor point of a mask's objects: a face-model vertex, or 100000 plus an index into the
// mask's extra anchor points.

#include "engine/core/component.h"

namespace FaceTracker {

class FakeAnchorPoint : public engine::Component {
public:
    static constexpr int ExtraPointBase = 100000;
    int vertexN = -1;
    int layerId = -1;
    std::unique_ptr<Component> Clone() const override { return CloneAs<FakeAnchorPoint>(); }
};

}  // namespace FaceTracker
