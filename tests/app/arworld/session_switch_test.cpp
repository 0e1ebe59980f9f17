// The AR tracking switch turns components on and off and sets what the session is asked.

#include <gtest/gtest.h>

#include "arworld/arkit_session_manaher.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using namespace platform::ar;

class ARKitSessionManaherTest : public testing_support::EngineTest {};

// Both modes are run on one switcher, face first and then planes, so the second half shows that
// plane tracking undoes what face tracking set.
TEST_F(ARKitSessionManaherTest, SwitchesComponentsNotObjects) {
    auto& origin = GameObject::Create("XR Origin");
    // The camera hangs under the origin, which also holds the managers. Switching that object off
    // would take the camera with it, so only components may be toggled.
    auto& cameraObject = GameObject::Create("AR Camera", &origin.transform());
    auto& switcher = GameObject::Create("Switch").AddComponent<ARKitSessionManaher>();
    switcher.arCamera = &cameraObject.AddComponent<engine::Camera>();
    switcher.arCameraM = &cameraObject.AddComponent<ARCameraManager>();
    switcher.arPlaneManager = &origin.AddComponent<ARPlaneManager>();
    switcher.arAnchorManager = &origin.AddComponent<ARAnchorManager>();
    switcher.arFaceManager = &origin.AddComponent<ARFaceManager>();
    switcher.arInstantinateController = &GameObject::Create("Placer").AddComponent<ARInstantiateController>();
    // The two masks share no bit (8 and 512), so the culling mask read later tells which mode
    // wrote it last.
    switcher.FaceTrackingCameraMask = 1 << 3;
    switcher.PlaneTrackingCameraMask = 1 << 9;
    auto& session = GameObject::Create("ARSession").AddComponent<ARSessionBehaviour>();
    // No point-cloud manager or pose driver: skipped.
    switcher.ActivateFaceTracking(&session);
    EXPECT_FALSE(switcher.arPlaneManager->enabled());
    EXPECT_FALSE(switcher.arAnchorManager->enabled());
    // The placement controller sits on an object of its own and still follows plane tracking.
    EXPECT_FALSE(switcher.arInstantinateController->enabled());
    EXPECT_TRUE(switcher.arFaceManager->enabled());
    EXPECT_TRUE(origin.activeSelf()) << "the managers' object stays on";
    EXPECT_EQ(session.requestedTrackingMode, TrackingMode::RotationOnly);
    EXPECT_EQ(switcher.arCamera->cullingMask, 1 << 3);
    EXPECT_EQ(switcher.arCameraM->requestedFacingDirection, CameraFacingDirection::User);
    switcher.ActivatePlaneTracking(&session);
    EXPECT_TRUE(switcher.arPlaneManager->enabled());
    EXPECT_TRUE(switcher.arInstantinateController->enabled());
    EXPECT_FALSE(switcher.arFaceManager->enabled());
    EXPECT_EQ(session.requestedTrackingMode, TrackingMode::PositionAndRotation);
    EXPECT_EQ(switcher.arCamera->cullingMask, 1 << 9);
    EXPECT_EQ(switcher.arCameraM->requestedFacingDirection, CameraFacingDirection::World);
    EXPECT_TRUE(switcher.gameObject().activeSelf());
    // Deactivate switches off the switcher's own object and leaves the mode as it was: the plane
    // manager, enabled by the last call, keeps its flag.
    switcher.Deactivate();
    EXPECT_FALSE(switcher.gameObject().activeSelf());
    EXPECT_TRUE(switcher.arPlaneManager->enabled()) << "nothing else changes";
}
