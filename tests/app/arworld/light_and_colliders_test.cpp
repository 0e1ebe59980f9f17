// The room's light estimate on the main light, and the colliders kept on a loaded model's meshes.

#include <gtest/gtest.h>

#include "arworld/ar_light_conreoll.h"
#include "arworld/collission_updater.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/color_space.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/core/asset.h"
#include <cmath>
#include "support/engine_fixture.h"
#include "support/near_vector.h"

using engine::GameObject;
using platform::ar::ARCameraFrameEventArgs;
using platform::ar::ARLightEstimationData;

class ARLightTest : public testing_support::EngineTest {};

// Only what the estimate carries changes; the rest of the light stays as it was.
TEST_F(ARLightTest, AppliesOnlyTheValuesPresent) {
    // Mid grey, unlike any colour expected from an estimate, so a colour that was wrongly written
    // or wrongly left shows up.
    const engine::Color start{0.5f, 0.5f, 0.5f, 1};
    struct Case {
        const char* name;
        ARLightEstimationData estimate;
        float intensity, temperature;
        engine::Color color;
        engine::Vector3 forward;
    };
    ARLightEstimationData brightness, direction, correction, mainColor;
    // The brightness is not copied to the light as it is: 1.5 is expected to give an intensity of
    // 0.5.
    brightness.averageBrightness = 1.5f;
    brightness.averageColorTemperature = 5200;
    direction.mainLightDirection = engine::Vector3{0, -1, 0};
    correction.colorCorrection = engine::Color{0.9f, 0.8f, 0.7f, 1};
    // The main light colour is divided by pi and then taken to gamma: pi gives 1, pi / 2 gives
    // 0.5, and alpha goes the same way. Hence ToGamma({1, 0, 0.5, 1}) in the table.
    mainColor.mainLightColor = engine::Color{engine::Mathf::PI, 0, engine::Mathf::PI / 2, engine::Mathf::PI};
    const engine::Vector3 ahead{0, 0, 1};
    // An intensity of 1, a temperature of 6570 and a forward of (0, 0, 1) are what a new light
    // has, so in these rows they mean untouched.
    const Case cases[] = {
        {"brightness and temperature", brightness, 0.5f, 5200, start, ahead},
        {"direction only", direction, 1, 6570, start, {0, -1, 0}},
        {"colour correction", correction, 1, 6570, {0.9f, 0.8f, 0.7f, 1}, ahead},
        {"main light colour, to gamma", mainColor, 1, 6570, engine::ToGamma({1, 0, 0.5f, 1}), ahead},
        {"nothing", {}, 1, 6570, start, ahead},
    };
    // Each case gets a new camera and light, so nothing an earlier estimate wrote can pass for a
    // result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& cameraObject = GameObject::Create("AR Camera");
        auto& arm = cameraObject.AddComponent<platform::ar::ARCameraManager>();
        cameraObject.AddComponent<engine::Camera>().allowHDR = true;
        auto& lightObject = GameObject::Create("Directional Light");
        auto& light = lightObject.AddComponent<engine::Light>();
        light.color = start;
        // Off while the component is added and given its camera manager, so arm is already set
        // when the component is enabled and starts to listen.
        lightObject.SetActive(false);
        lightObject.AddComponent<ARLightConreoll>().arm = &arm;
        lightObject.SetActive(true);
        engine::LogCapture log;
        ARCameraFrameEventArgs frame;
        frame.lightEstimation = c.estimate;
        arm.frameReceived.Raise(frame);
        EXPECT_FLOAT_EQ(light.intensity, c.intensity);
        EXPECT_FLOAT_EQ(light.colorTemperature, c.temperature);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(light.color[i], c.color[i], 1e-5f) << i;
        EXPECT_TRUE(testing_support::Near(lightObject.transform().forward(), c.forward, 1e-5f));
        EXPECT_FALSE(log.Contains("HDR Rendering is not allowed."));
        engine::Object::DestroyImmediate(&cameraObject);
        engine::Object::DestroyImmediate(&lightObject);
    }
}

TEST_F(ARLightTest, WarnsOfMainLightColourWithoutHdrAndStopsWhenDisabled) {
    auto& cameraObject = GameObject::Create("AR Camera");
    auto& arm = cameraObject.AddComponent<platform::ar::ARCameraManager>();
    cameraObject.AddComponent<engine::Camera>().allowHDR = false;
    auto& lightObject = GameObject::Create("Light");
    auto& light = lightObject.AddComponent<engine::Light>();
    auto& feed = lightObject.AddComponent<ARLightConreoll>();
    feed.arm = &arm;
    // Here the component was enabled before arm was set; switching it off and on lets it start
    // again with the manager in place.
    feed.SetEnabled(false);
    feed.SetEnabled(true);
    engine::LogCapture log;
    ARCameraFrameEventArgs frame;
    frame.lightEstimation.mainLightColor = engine::Color{1, 1, 1, 1};
    arm.frameReceived.Raise(frame);
    EXPECT_TRUE(log.Contains("HDR Rendering is not allowed.  Color values returned could be above the maximum "
                             "representable value."));
    feed.SetEnabled(false);
    // The frame now carries a brightness as well, which would reach the intensity if the component
    // were still listening.
    frame.lightEstimation.averageBrightness = 3;
    arm.frameReceived.Raise(frame);
    EXPECT_FLOAT_EQ(light.intensity, 1);
}

// A plain mesh keeps the box of its own bounds, moved or not.
TEST_F(ARLightTest, PlainMeshColliderKeepsItsFirstFit) {
    auto& go = GameObject::Create("Part");
    auto& filter = go.AddComponent<engine::MeshFilter>();
    filter.sharedMesh = &engine::Primitives::Cube();
    go.AddComponent<engine::MeshRenderer>();
    go.transform().SetLocalScale({2, 1, 1});
    auto& keeper = go.AddComponent<collissionUpdater>();
    keeper.Init(filter);
    ASSERT_TRUE(keeper.bc);
    // The size is that of the mesh in its own axes; the object's scale of 2 along x is not
    // multiplied in.
    EXPECT_EQ(keeper.bc->size, filter.sharedMesh->bounds().size());
    go.transform().SetLocalScale({5, 5, 5});
    // Thirty frames cover more than two periods of 11, so a refit like that of a skinned mesh
    // would have had time to happen.
    Frames(30);
    EXPECT_EQ(keeper.bc->size, filter.sharedMesh->bounds().size());
    EXPECT_EQ(keeper.bc->center, filter.sharedMesh->bounds().center);
}

// A skinned mesh's collider follows the renderer's box every 11th frame: a change shows within 11
// frames, and not on every frame.
TEST_F(ARLightTest, SkinnedColliderFollowsWithinElevenFrames) {
    auto& go = GameObject::Create("Skin");
    // A copy of the cube, because the test changes its bounds and the primitive is shared with
    // other users.
    auto& mesh = engine::AssetStore::Create<engine::Mesh>(engine::Primitives::Cube());
    auto& skinned = go.AddComponent<engine::SkinnedMeshRenderer>();
    skinned.sharedMesh = &mesh;
    go.transform().SetLocalScale({2, 2, 2});
    auto& keeper = go.AddComponent<collissionUpdater>();
    keeper.Init(skinned);
    // At scale 2 the unit cube's world box is 2 wide, and 2 / 2 = 1 in the object's axes.
    EXPECT_NEAR(keeper.bc->size.x, 1, 1e-5) << "the world box in the object's own axes";
    Frames(3);  // the animation is under way when the mesh grows
    for (float grown : {3.0f, 5.0f}) {
        mesh.SetBounds(engine::Bounds({0, 0, 0}, {grown, 1, 1}));
        int lag = 0;
        // The second condition ends the loop one frame past the limit, so a collider that never
        // follows fails the check below instead of hanging the test.
        while (std::abs(keeper.bc->size.x - grown) > 1e-4f && lag <= collissionUpdater::kRefitFrames) {
            Frames(1);
            ++lag;
        }
        EXPECT_LE(lag, collissionUpdater::kRefitFrames);
        // A refit on every frame would show the new size after a single frame, giving a lag of 1.
        EXPECT_GT(lag, 1) << "refitted every frame";
        // Moves the next growth off the refit frame: with a period of 11 it should show 11 - 2 = 9
        // frames later.
        Frames(2);
    }
}
