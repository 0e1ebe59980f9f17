#pragma once
// Takes a vertical plane's object out: its mesh collider is destroyed and the object switched
// off. The plane's alignment is known once the AR framework has filled the new plane in, so the
// check runs in the object's first frame.

#include <string>

#include "engine/core/component.h"
#include "engine/core/clone_map.h"
#include "platform/ar/ar_plane.h"

class PlaneVisualizationVerticalFix : public engine::Component {
public:
    engine::Ref<platform::ar::ARPlane> arPlane;

    void Start() override;

    std::unique_ptr<Component> Clone() const override { return CloneAs<PlaneVisualizationVerticalFix>(); }
    void Remap(const engine::CloneMap& map) override { map.Remap(arPlane); }
    std::string typeName() const override { return "PlaneVisualizationVerticalFix"; }
};
