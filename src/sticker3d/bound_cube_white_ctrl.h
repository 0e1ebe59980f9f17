#pragma once
// The white bounding-box display: `maxX` and `maxY` are the largest world x and y over its corner
// markers (the eight corners of its unit box when it has none), where the handles of the object in
// hand sit. Measured each frame, and on demand by a handle that must not lag a frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class boundCubeWhiteCtrl : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> cornerMarkers;
    float maxX = 0, maxY = 0;

    void Measure();
    void Update() override { Measure(); }

    std::unique_ptr<Component> Clone() const override { return CloneAs<boundCubeWhiteCtrl>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "boundCubeWhiteCtrl"; }
};
