/*
 * Manages the edit button and the custom planes of one detected plane. The button calls
 * TrySpawnCustomOcclusionPlane, which anchors a new plane at the middle of the outline, registers
 * it, changes the detected plane's look, removes the button and announces the plane.
 * TransferPlanes hands the registered planes to another detected plane's tools, and
 * RemoveCustomPlanes destroys them and restores the look. The list holds weak references, so
 * readers go through GetCustomPlanes, which leaves out destroyed planes.
 */
#include "arworld/custom_planes/ar_plane_tools.h"

#include "arworld/ar_instantiate_controller.h"
#include "arworld/ar_plane_material_controller.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace Velmorant {
using platform::ar::ARPlane;

ARPlane* ARPlaneTools::Plane() {
    if (!thisPlane) thisPlane = GetComponent<ARPlane>();
    return thisPlane.get();
}

ARTracking::ARPlaneMaterialController* ARPlaneTools::Look() {
    if (!planeMaterialController) planeMaterialController = GetComponent<ARTracking::ARPlaneMaterialController>();
    return planeMaterialController.get();
}

void ARPlaneTools::ShowEditButton() {
    // An existing button is kept, so repeated calls do not stack buttons.
    if (!ToolsEnabled || editButton || !editButtonTemplate) return;
    Look();
    auto& button = engine::GameObject::Instantiate(*editButtonTemplate, &transform());
    button.SetActive(true);
    if (ARPlane* plane = Plane()) {
        // Over the middle of the plane's outline, at the template's height.
        const engine::Vector2 c = plane->centerInPlaneSpace();
        const engine::Vector3 lift = editButtonTemplate->transform().localPosition();
        // With the centre at (0.4, 0.1) and the template at (0, 0.05, 0), the button lands at
        // (0.4, 0.05, 0.1).
        button.transform().SetLocalPosition({c.x + lift.x, lift.y, c.y + lift.z});
    }
    editButton = button.GetComponent<ARPLaneEditButton>();
    if (!editButton) editButton = &button.AddComponent<ARPLaneEditButton>();
    editButton->Initialize(*this);
}

void ARPlaneTools::RemoveEditButton() {
    if (editButton) engine::Object::Destroy(&editButton->gameObject());
    editButton = nullptr;
}

bool ARPlaneTools::HasCustomPlane() const { return !GetCustomPlanes().empty(); }

std::vector<ARPlaneConvexCustom*> ARPlaneTools::GetCustomPlanes() const {
    std::vector<ARPlaneConvexCustom*> out;
    for (const auto& plane : attachedCustomPlanes)
        if (plane) out.push_back(plane.get());
    return out;
}

void ARPlaneTools::TrySpawnCustomOcclusionPlane() {
    ARPlane* plane = Plane();
    // One custom plane at a time is spawned here; a destroyed one no longer counts, so a new one
    // can follow it.
    if (HasCustomPlane() || !plane || !customPlaneTemplate) return;
    auto* origin = engine::GameObject::Find("XR Origin");
    anchorManager = origin ? origin->GetComponent<platform::ar::ARAnchorManager>() : nullptr;
    if (!anchorManager) return;
    // The anchor sits at the middle of the outline; the outline is taken relative to it.
    const engine::Vector2 c = plane->centerInPlaneSpace();
    const engine::Quaternion rotation = plane->transform().rotation();
    // The centre is in the plane's own x and z, while the anchor needs a world pose.
    const engine::Vector3 at = plane->transform().TransformPoint({c.x, 0, c.y});
    platform::ar::ARAnchor* anchor = anchorManager->AttachAnchor(plane, {at, rotation});
    if (!anchor) {
        engine::Log::Warning("Custom plane: the anchor on " + plane->gameObject().name() +
                             " was refused; no custom plane made");
        return;
    }
    auto& made = engine::GameObject::Instantiate(*customPlaneTemplate, &anchor->transform());
    made.SetActive(true);
    made.transform().SetLocalPosition(engine::Vector3::zero);
    // Set in world space, so the custom plane lines up with the detected plane whatever rotation
    // the anchor has.
    made.transform().SetRotation(rotation);
    auto* custom = made.GetComponent<ARPlaneConvexCustom>();
    if (!custom) {
        // The anchor was made for this plane alone; destroying its object also takes the instance
        // under it.
        engine::Object::Destroy(&anchor->gameObject());
        engine::Log::Error("Custom plane: the template carries no ARPlaneConvexCustom");
        return;
    }
    custom->attachedTo = plane;
    std::vector<engine::Vector2> outline;
    // The custom plane's origin is the centre, not the detected plane's origin: with c = (0.4,
    // 0.1), the point (1.0, 0.5) becomes (0.6, 0.4).
    for (const auto& p : plane->boundary()) outline.push_back(p - c);
    // Any alignment other than Vertical is treated as horizontal.
    const bool vertical = plane->alignment() == platform::ar::PlaneAlignment::Vertical;
    custom->InitializePlane(outline, plane->transform().up(),
                            vertical ? CustomOcclusionPlane::PlaneOrientation::vertical
                                     : CustomOcclusionPlane::PlaneOrientation::horizontal);
    attachedCustomPlanes.emplace_back(custom);
    if (auto* look = Look()) look->SetModeWithCustomPlane();
    RemoveEditButton();
    // Raised last, so listeners find the plane built, registered and attached.
    ARInstantiateController::planeCreated.RaiseIfExists(custom);
}

void ARPlaneTools::TransferPlanes(ARPlaneTools& other) {
    // Without this check a transfer to itself would append the planes and then clear the whole
    // list.
    if (&other == this) return;
    other.ReceivePlanes(GetCustomPlanes());
    attachedCustomPlanes.clear();
}

void ARPlaneTools::ReceivePlanes(const std::vector<ARPlaneConvexCustom*>& planes) {
    for (auto* plane : planes) {
        if (!plane) continue;
        // attachedTo has to follow the move, or the planes would still name the detected plane
        // they came from.
        plane->attachedTo = Plane();
        attachedCustomPlanes.emplace_back(plane);
    }
}

void ARPlaneTools::RemoveCustomPlanes() {
    for (auto* plane : GetCustomPlanes()) {
        // Raised before the destruction, so listeners still receive a live plane.
        ARInstantiateController::planeRemoved.RaiseIfExists(plane);
        // The anchor made for it goes with it.
        auto* parent = plane->transform().parent();
        const bool anchored = parent && parent->gameObject().GetComponent<platform::ar::ARAnchor>();
        // Destroying the anchor's object takes the plane below it along; a plane without an anchor
        // parent is destroyed by itself.
        engine::Object::Destroy(anchored ? &parent->gameObject() : &plane->gameObject());
    }
    attachedCustomPlanes.clear();
    if (auto* look = Look()) look->SetStandaloneMode();
}

// Only the button goes here; registered custom planes are left to TransferPlanes or
// RemoveCustomPlanes.
void ARPlaneTools::OnDestroy() { RemoveEditButton(); }

// The cached plane and look are left out, so the clone looks up those on its own object.
std::unique_ptr<engine::Component> ARPlaneTools::Clone() const {
    auto copy = std::make_unique<ARPlaneTools>();
    copy->ToolsEnabled = ToolsEnabled;
    copy->editButtonTemplate = editButtonTemplate;
    copy->customPlaneTemplate = customPlaneTemplate;
    return copy;
}

}  // namespace Velmorant
