#pragma once
// Switches the running AR session between face tracking and plane tracking by turning the AR
// framework's managers and the application's AR components on and off, and sets the session's
// tracking mode, the camera's facing and the AR camera's culling mask.

#include <string>
#include <vector>

#include "arworld/ar_instantiate_controller.h"
#include "arworld/ar_session_behaviour.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "arworld/ar_face_path.h"
#include "platform/ar/ar_anchor_manager.h"
#include "platform/ar/ar_camera_manager.h"
#include "platform/ar/ar_face_manager.h"
#include "platform/ar/ar_plane_manager.h"
#include "platform/ar/ar_switch_managers.h"
#include "platform/ar/tracked_pose_driver.h"

class QualityController;

enum class ARTrackingMode { None, Face, Plane };

class ARKitSessionManaher : public engine::Component {
public:
    // Scene settings; the point-cloud manager and the pose driver may be unset.
    engine::Ref<engine::Camera> arCamera;
    engine::Ref<platform::ar::ARCameraManager> arCameraM;
    engine::Ref<platform::ar::TrackedPoseDriver> trackedPoseDriver;
    engine::Ref<platform::ar::ARFaceManager> arFaceManager;
    engine::Ref<FaceTracker::ARKitFaceesController> arKitFacesController;
    int FaceTrackingCameraMask = -1;
    engine::Ref<platform::ar::ARPlaneManager> arPlaneManager;
    engine::Ref<platform::ar::ARAnchorManager> arAnchorManager;
    engine::Ref<platform::ar::ARPointCloudManager> arPointCloudManager;
    engine::Ref<ARInstantiateController> arInstantinateController;
    int PlaneTrackingCameraMask = -1;
    // Suspended for face tracking, resumed for plane tracking; may be unset.
    engine::Ref<QualityController> qualityController;

    // Recorded for callers: the mode the last switch left on, and every switch in order: "face", "plane" or "off" (recorded for callers).
    ARTrackingMode mode = ARTrackingMode::None;
    std::vector<std::string> switches;

    void ActivateFaceTracking(ARSessionBehaviour* session);
    void ActivatePlaneTracking(ARSessionBehaviour* session);
    // Deactivates the switch's own object; nothing else changes.
    void Deactivate();

    std::unique_ptr<Component> Clone() const override { return CloneAs<ARKitSessionManaher>(); }
};
