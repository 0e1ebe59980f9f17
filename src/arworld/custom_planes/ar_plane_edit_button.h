#pragma once
// The button shown on a detected plane while planes are edited; touching it lays a custom plane
// over the plane (a rectangle plane's button puts that plane into edit mode). Its visible part turns to face the camera every frame.

#include <memory>
#include <string>

#include "arworld/custom_planes/draggable.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"

class CustomOcclusionPlane;

namespace Velmorant {

class ARPlaneTools;

class ARPLaneEditButton : public engine::Component, public IDraggable {
public:
    engine::Ref<engine::GameObject> buttonObject;  // the visible part
    // Exactly one: the detected plane's tools, or the rectangle plane the button belongs to.
    engine::Ref<ARPlaneTools> arplaneTools;
    engine::Ref<CustomOcclusionPlane> occlusionPlane;
    engine::Ref<engine::Camera> viewCamera;  // the main camera when unset

    void Initialize(ARPlaneTools& tools);
    void Initialize(CustomOcclusionPlane& plane);
    void BeginDrag(engine::Vector2 screenPosition) override;
    void ButtonClicked();

    void LateUpdate() override;
    std::unique_ptr<Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "ARPLaneEditButton"; }
};

}  // namespace Velmorant
