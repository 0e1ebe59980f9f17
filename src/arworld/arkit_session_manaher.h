#pragma once
// Switches the running AR session between face tracking and plane tracking. The AR framework is
// simulated: the managers are plain objects switched on and off, and the requested tracking mode,
// camera facing and session are recorded.

#include <string>
#include <vector>

#include "arworld/ar_session_behaviour.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

enum class ARTrackingMode { None, Face, Plane };

class ARKitSessionManaher : public engine::Component {
public:
    // Scene settings; any may be unset.
    engine::Ref<engine::GameObject> planeManager;
    engine::Ref<engine::GameObject> anchorManager;
    engine::Ref<engine::GameObject> pointCloudManager;
    engine::Ref<engine::GameObject> arPlacer;
    engine::Ref<engine::GameObject> faceManager;
    engine::Ref<engine::GameObject> faceSlotController;

    // What the last switch asked of the AR framework.
    ARTrackingMode mode = ARTrackingMode::None;
    bool rotationOnly = false;
    bool userFacingCamera = false;
    engine::Ref<ARSessionBehaviour> session;
    // Every switch in order: "face", "plane" or "off".
    std::vector<std::string> switches;

    void ActivateFaceTracking(ARSessionBehaviour* onSession);
    void ActivatePlaneTracking(ARSessionBehaviour* onSession);
    void Deactivate();

    std::unique_ptr<Component> Clone() const override { return CloneAs<ARKitSessionManaher>(); }
};
