// The AR camera side: frame events with light estimates, the pose driver, the camera picture
// behind the AR camera, and plane meshes.

#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/render_texture.h"
#include "platform/ar/ar_camera_background.h"
#include "platform/ar/ar_camera_manager.h"
#include "platform/ar/ar_plane_mesh_generators.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/ar_world.h"
#include "platform/ar/tracked_pose_driver.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/camera_texture.h"
#include "../support/engine_fixture.h"

using namespace platform::ar;
using engine::GameObject;

namespace {
class ARCameraTest : public testing_support::EngineTest {
protected:
    // Has to run before a test uses the pointers below, which are null until then. The world is
    // set before the session is created, and the camera hangs under the origin, so the driver's
    // pose is a local one.
    void Build(ARWorld world) {
        ARWorldSource::Set(std::move(world));
        session = &GameObject::Create("ARSession").AddComponent<ARSession>();
        auto& origin = GameObject::Create("XR Origin");
        auto& cam = GameObject::Create("Main Camera", &origin.transform());
        manager = &cam.AddComponent<ARCameraManager>();
        driver = &cam.AddComponent<TrackedPoseDriver>();
        // The event arguments are copied, so a test can look at any frame after the run.
        manager->frameReceived.Add([this](const ARCameraFrameEventArgs& f) { frames.push_back(f); });
    }
    ARSession* session = nullptr;
    ARCameraManager* manager = nullptr;
    TrackedPoseDriver* driver = nullptr;
    std::vector<ARCameraFrameEventArgs> frames;
};
}  // namespace

TEST_F(ARCameraTest, OneFramePerTickWithTheLightKeyInForce) {
    ARWorld world;
    LightKey dim, sun;
    // A key holds from its own time until the next one: dim from 0.2, sun from 0.4.
    dim.t = 0.2;
    dim.averageBrightness = 0.5f;
    sun.t = 0.4;
    sun.averageColorTemperature = 5000.f;
    sun.mainLightDirection = engine::Vector3{0, -1, 0};
    sun.mainLightColor = engine::Color{1, 1, 1, 1};
    world.light = {dim, sun};
    Build(world);
    // The first tick is session time 0, so frames[i] belongs to i * 0.1 and the sixth frame to
    // 0.5.
    Frames(6, 0.1);
    ASSERT_EQ(frames.size(), 6u);
    // No key has been reached at 0.1, so the estimate has no values at all rather than zeros.
    const auto& before = frames[1].lightEstimation;  // 0.1
    EXPECT_FALSE(before.averageBrightness || before.mainLightDirection);
    EXPECT_EQ(frames[2].lightEstimation.averageBrightness, 0.5f);  // 0.2
    EXPECT_FALSE(frames[2].lightEstimation.mainLightColor);
    const auto& later = frames[5].lightEstimation;  // 0.5: only what the second key carries
    EXPECT_FALSE(later.averageBrightness);
    EXPECT_EQ(later.averageColorTemperature, 5000.f);
    EXPECT_TRUE(later.mainLightDirection && later.mainLightColor);
    EXPECT_FALSE(later.colorCorrection);
    // A disabled manager sends no events, so the count stays at 6 while the ticks go on.
    manager->SetEnabled(false);
    Frames(2, 0.1);
    EXPECT_EQ(frames.size(), 6u);
}

TEST_F(ARCameraTest, PoseDriverFollowsTheTrackOfTheFacedCamera) {
    ARWorld world;
    // Each key is a time, a position and Euler angles. Halfway between these two, at 0.5, x is 0 +
    // 0.5 * 2 = 1 and the yaw is 0.5 * 90 = 45.
    world.camera.keys = {{0, {0, 1, 0}, {0, 0, 0}}, {1, {2, 1, 0}, {0, 90, 0}}};
    world.frontCamera.keys = {{0, {0, 0, 0}, {0, 180, 0}}};
    Build(world);
    Frames(6, 0.1);  // session time 0.5
    auto& t = driver->transform();
    EXPECT_NEAR(t.localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(t.localEulerAngles().y, 45.0f, 1e-3f);
    Frames(10, 0.1);  // clamped after the last key
    EXPECT_NEAR(t.localPosition().x, 2.0f, 1e-5f);
    // With rotation alone driven, the position set by hand must survive the tick, while the yaw
    // switches to the front camera's track. Its single key at time 0 still applies at the later
    // session time.
    driver->trackingType = TrackingType::RotationOnly;
    t.SetLocalPosition({5, 5, 5});
    manager->requestedFacingDirection = CameraFacingDirection::User;
    Frames(1, 0.1);
    EXPECT_FLOAT_EQ(t.localPosition().x, 5.f);
    EXPECT_NEAR(t.localEulerAngles().y, 180.0f, 1e-3f);
}

TEST_F(ARCameraTest, BackgroundShowsTheRearCameraBehindTheARCamera) {
    namespace cam = platform::camera;
    cam::CameraSource source;
    source.width = 64;
    source.height = 32;
    // The front camera comes first in the list, so a background that took the first device would
    // fail the name check.
    cam::CameraSystem::Configure({{"front", true, {}}, {"rear", false, source}});
    Build(ARWorld{});
    auto& target = engine::AssetStore::Create<engine::RenderTexture>(20, 40, 24);
    auto& arCamera = manager->gameObject().AddComponent<engine::Camera>();
    arCamera.targetTexture = &target;
    // The background camera takes the depth one below this, 2, and so draws first into the same
    // target. The AR camera then clears depth alone, as clearing colour would wipe the picture.
    arCamera.depth = 3;
    auto& background = manager->gameObject().AddComponent<ARCameraBackground>();
    Frames(2);
    ASSERT_NE(background.picture(), nullptr);
    EXPECT_EQ(background.picture()->deviceName(), "rear");
    EXPECT_TRUE(background.picture()->isPlaying());
    auto* behind = background.backgroundCamera();
    ASSERT_NE(behind, nullptr);
    EXPECT_EQ(behind->depth, 2);
    EXPECT_EQ(behind->targetTexture.get(), &target);
    EXPECT_EQ(arCamera.clearFlags, engine::CameraClearFlags::Depth);
    // The picture (2:1) covers the portrait view (1:2) with its aspect kept.
    auto* quad = GameObject::Find("ARBackgroundQuad");
    ASSERT_NE(quad, nullptr);
    // At height 1 the 64 by 32 picture is 2 wide, while the 20 by 40 view is 0.5 wide, so the
    // sides are cut off and no gap is left.
    EXPECT_FLOAT_EQ(quad->transform().localScale().x, 2.f);
    EXPECT_FLOAT_EQ(quad->transform().localScale().y, 1.f);
    EXPECT_TRUE(behind->isActiveAndEnabled());
    // Disabling stops the picture and switches its camera off, but both objects remain and can
    // still be queried.
    background.SetEnabled(false);
    EXPECT_FALSE(background.picture()->isPlaying());
    EXPECT_FALSE(behind->isActiveAndEnabled());
    // Asked for before it first shows, the camera is there and switched off.
    auto& later = GameObject::Create("LaterARCamera");
    // The object is made inactive before the component is added, so the background camera is
    // created by the request for it, not by the component being shown.
    later.SetActive(false);
    auto* waiting = later.AddComponent<ARCameraBackground>().backgroundCamera();
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->isActiveAndEnabled());
    // The device list is static and would otherwise carry over into later tests.
    cam::CameraSystem::Reset();
}

TEST(ARPlaneMeshGenerators, FanFacesUpWhicheverWayTheBoundaryRuns) {
    const std::vector<engine::Vector2> ccw{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    // The same rectangle in reverse order, for a fan that must come out with the same facing.
    const std::vector<engine::Vector2> cw{ccw.rbegin(), ccw.rend()};
    for (const auto& boundary : {ccw, cw}) {
        engine::Mesh mesh;
        ASSERT_TRUE(ARPlaneMeshGenerators::GenerateMesh(mesh, {}, boundary));
        ASSERT_EQ(mesh.vertexCount(), 5);
        // Boundary points (x, y) become vertices (x, 0, y), so the centre (1, 0.5) lands at (1, 0,
        // 0.5). Four corners and the centre make 5 vertices, and one triangle per edge makes 12
        // indices.
        EXPECT_EQ(mesh.vertices()[4], (engine::Vector3{1, 0, 0.5f}));  // the centroid last
        // Texture coordinates are the boundary points themselves, not scaled to 0..1.
        EXPECT_EQ(mesh.uv()[1], boundary[1]);
        EXPECT_EQ(mesh.normals()[0], engine::Vector3::up);
        auto tri = mesh.triangles();
        ASSERT_EQ(tri.size(), 12u);
        for (size_t i = 0; i < tri.size(); i += 3) {
            const auto& a = mesh.vertices()[tri[i]];
            // The cross product of two edges gives the side a triangle faces. Its y must be
            // positive for each triangle, whichever way the boundary ran.
            auto n = engine::Vector3::Cross(mesh.vertices()[tri[i + 1]] - a, mesh.vertices()[tri[i + 2]] - a);
            EXPECT_GT(n.y, 0) << "front face up (the engine's winding)";
        }
    }
    engine::Mesh untouched;
    // One vertex is put in first so that a refused build can be seen to leave the mesh alone. Two
    // points make no area, and the small triangle has 0.5 * 1e-4 * 1e-4 = 5e-9, below the
    // tolerance of 1e-6.
    untouched.SetVertices({{1, 2, 3}});
    EXPECT_FALSE(ARPlaneMeshGenerators::GenerateMesh(untouched, {}, std::vector<engine::Vector2>{{0, 0}, {1, 0}}));
    EXPECT_FALSE(ARPlaneMeshGenerators::GenerateMesh(
        untouched, {}, std::vector<engine::Vector2>{{0, 0}, {1e-4f, 0}, {0, 1e-4f}}, 1e-6f));
    EXPECT_EQ(untouched.vertexCount(), 1);
}
