#pragma once
// The plane tools of one detected plane: its edit button while planes are edited, and the custom
// planes laid over it (made here, or handed over from a plane this one took in).

#include <memory>
#include <string>
#include <vector>

#include "arworld/custom_planes/ar_plane_convex_custom.h"
#include "arworld/custom_planes/ar_plane_edit_button.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "platform/ar/ar_anchor_manager.h"
#include "platform/ar/ar_plane.h"

namespace ARTracking {
class ARPlaneMaterialController;
}

namespace Velmorant {

class ARPlaneTools : public engine::Component {
public:
    bool ToolsEnabled = false;  // edit buttons are shown only when set
    engine::Ref<platform::ar::ARPlane> thisPlane;  // looked up on first use
    std::vector<engine::Ref<ARPlaneConvexCustom>> attachedCustomPlanes;
    engine::Ref<platform::ar::ARAnchorManager> anchorManager;
    engine::Ref<ARPLaneEditButton> editButton;
    engine::Ref<ARTracking::ARPlaneMaterialController> planeMaterialController;
    engine::Ref<engine::GameObject> editButtonTemplate;   // carries an ARPLaneEditButton
    engine::Ref<engine::GameObject> customPlaneTemplate;  // carries an ARPlaneConvexCustom

    void ShowEditButton();
    void RemoveEditButton();
    void TrySpawnCustomOcclusionPlane();
    bool HasCustomPlane() const;
    std::vector<ARPlaneConvexCustom*> GetCustomPlanes() const;
    // Hands this plane's custom planes to the other plane's tools, which now stand for them.
    void TransferPlanes(ARPlaneTools& other);
    void ReceivePlanes(const std::vector<ARPlaneConvexCustom*>& planes);
    void RemoveCustomPlanes();
    void DisableShadows() {}

    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override;
    std::string typeName() const override { return "ARPlaneTools"; }

private:
    platform::ar::ARPlane* Plane();
    ARTracking::ARPlaneMaterialController* Look();
};

}  // namespace Velmorant
