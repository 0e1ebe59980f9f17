#pragma once
// Answers whether the first touch lies over an interface element on a given layer.

#include <memory>
#include <string>

#include "engine/core/component.h"

class GraphicRaycasterLayer : public engine::Component {
public:
    // True when an element hit at the first touch's position is on the layer; false while no
    // touch is down or for a layer outside 0..31.
    bool RaycastLayer(int layer) const;

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<GraphicRaycasterLayer>(); }
    std::string typeName() const override { return "GraphicRaycasterLayer"; }
};
