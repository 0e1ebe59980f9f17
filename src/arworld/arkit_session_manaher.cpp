#include "arworld/arkit_session_manaher.h"

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

void ARKitSessionManaher::ActivateFaceTracking(ARSessionBehaviour* onSession) {
    gameObject().SetActive(false);
    for (auto* manager : {&planeManager, &anchorManager, &pointCloudManager, &arPlacer})
        SetActive(*manager, false);
    SetActive(faceManager, true);
    SetActive(faceSlotController, true);
    mode = ARTrackingMode::Face;
    rotationOnly = true;
    userFacingCamera = true;
    session = onSession;
    switches.push_back("face");
    gameObject().SetActive(true);
}

void ARKitSessionManaher::ActivatePlaneTracking(ARSessionBehaviour* onSession) {
    gameObject().SetActive(false);
    SetActive(faceManager, false);
    SetActive(faceSlotController, false);
    for (auto* manager : {&planeManager, &anchorManager, &pointCloudManager, &arPlacer})
        SetActive(*manager, true);
    mode = ARTrackingMode::Plane;
    rotationOnly = false;
    userFacingCamera = false;
    session = onSession;
    switches.push_back("plane");
    gameObject().SetActive(true);
}

void ARKitSessionManaher::Deactivate() {
    switches.push_back("off");
    gameObject().SetActive(false);
}
