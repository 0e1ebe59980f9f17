/*
 * Forwards a touch to whichever target Initialize was given, and turns the visible part towards
 * the camera after the frame's other updates. The button does nothing when touched until one of
 * the two Initialize overloads has run.
 */
#include "arworld/custom_planes/ar_plane_edit_button.h"

#include "arworld/custom_planes/ar_plane_tools.h"
#include "arworld/custom_planes/custom_occlusion_plane.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace Velmorant {

void ARPLaneEditButton::BeginDrag(engine::Vector2) { ButtonClicked(); }

void ARPLaneEditButton::ButtonClicked() {
    engine::Log::Info("Edit Button Clicked");
    if (arplaneTools)
        arplaneTools->TrySpawnCustomOcclusionPlane();
    else if (occlusionPlane)
        occlusionPlane->SetEditMode();
}

void ARPLaneEditButton::Initialize(ARPlaneTools& tools) {
    // Each overload clears the other target, since ButtonClicked tries the tools first.
    arplaneTools = &tools;
    occlusionPlane = nullptr;
}

void ARPLaneEditButton::Initialize(CustomOcclusionPlane& plane) {
    occlusionPlane = &plane;
    arplaneTools = nullptr;
}

void ARPLaneEditButton::LateUpdate() {
    engine::Camera* camera = ViewCamera(viewCamera.get());
    if (!camera || !buttonObject) return;
    auto& t = buttonObject->transform();
    t.LookAt(camera->transform().position(), engine::Vector3::up);
    // LookAt aims the forward axis at the camera; the half turn points it away again.
    t.Rotate({0, 180, 0});
}

// The target is not copied, so a button made from a template must be initialized.
std::unique_ptr<engine::Component> ARPLaneEditButton::Clone() const {
    auto copy = std::make_unique<ARPLaneEditButton>();
    copy->buttonObject = buttonObject;
    copy->viewCamera = viewCamera;
    return copy;
}

void ARPLaneEditButton::Remap(const engine::CloneMap& map) { map.Remap(buttonObject); }

}  // namespace Velmorant
