#pragma once
// One draggable corner handle of a custom plane. A touch on it starts a drag that follows the finger
// across the plane through the handle until the finger lifts; a touch during a drag is ignored.
// The handle keeps its size on screen: its local scale is twice its distance from the camera.

#include <memory>
#include <string>

#include "arworld/custom_planes/draggable.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/math/vector.h"

class CustomOcclusionPlane;

namespace Velmorant {

class ARPlaneConvexCustom;

class CustomOcclusionCorner : public engine::Component, public IDraggable {
public:
    engine::Ref<ARPlaneConvexCustom> parentConvexPlane;
    engine::Ref<CustomOcclusionPlane> parentPlane;  // a rectangle plane's handle; drags report to custom planes only
    int cornerIndex = 0;
    engine::Vector3 normalVector{0, 1, 0};  // the plane's normal, world
    engine::Ref<engine::Camera> viewCamera;  // the main camera when unset

    void BeginDrag(engine::Vector2 screenPosition) override;
    void OnDrag(engine::Vector2 screenPosition);
    void EndDrad();
    bool isDragging() const { return dragging_; }

    void Update() override;
    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "CustomOcclusionCorner"; }

private:
    bool dragging_ = false;
};

}  // namespace Velmorant
