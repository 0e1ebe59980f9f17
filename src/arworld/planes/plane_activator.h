#pragma once
// Shows and hides a detected plane's collider, renderer and outline: hidden by HidePlane, shown
// again at the plane's next boundary change.

#include <string>

#include "engine/core/component.h"
#include "engine/gfx/line_renderer.h"
#include "engine/gfx/renderer.h"
#include "engine/physics/mesh_collider.h"
#include "platform/ar/ar_plane.h"

class PlaneActivator : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void HidePlane();
    bool isVisible() const { return visible_; }

    std::unique_ptr<Component> Clone() const override { return CloneAs<PlaneActivator>(); }
    std::string typeName() const override { return "PlaneActivator"; }

private:
    void BoundaryChanged(const platform::ar::ARPlaneBoundaryChangedEventArgs& args);
    void Show(bool on);

    engine::Ref<platform::ar::ARPlane> plane_;
    engine::Ref<engine::MeshCollider> collider_;
    engine::Ref<engine::MeshRenderer> renderer_;
    engine::Ref<engine::LineRenderer> line_;
    bool visible_ = true;
};
