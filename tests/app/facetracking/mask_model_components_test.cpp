/*
 * Runs mask components inside a live test engine and checks what they leave on game objects,
 * materials and static state. Each test builds a small scene, attaches the component under test,
 * then steps frames, raises an event or sets a value, and reads the result back. Where a component
 * needs its fields or children filled in first, its object stays inactive during setup and is
 * activated last. Device orientation, face lists and mask events are fed in by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "engine/core/input.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/shader.h"
#include "engine/gui/input_field.h"
#include "engine/gui/rect_transform.h"
#include "facetracking/effects/particle_rotator.h"
#include "arworld/ar_face_path.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/mask_model_components.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace FaceTracker;

namespace {
class MaskModelTest : public testing_support::EngineTest {
protected:
    // Shaders are registered before the material looks one up by name. The returned reference is
    // the same material the renderer shares, so a later shader swap on it is visible to the test.
    Material& WithMaterial(GameObject& go, const char* shader, float mode = 0) {
        FaceTracker::RegisterMaskModelShaders();
        auto& m = AssetStore::Create<Material>(shader);
        m.SetFloat("_Mode", mode);
        go.AddComponent<MeshRenderer>().SetSharedMaterial(&m);
        return m;
    }
};
}  // namespace

TEST_F(MaskModelTest, MaterialConversionTable) {
    auto& root = GameObject::Create("model");
    // Kept inactive until the children and the converter are in place, so the conversion meets the
    // finished hierarchy.
    root.SetActive(false);
    auto& opaque = WithMaterial(root, "Standard", 0);
    // _Mode picks the converted shader: 0 on the root gives the plain one, 2 here gives the Fade
    // one.
    auto& fade = WithMaterial(GameObject::Create("fade", &root.transform()), "Standard", 2);
    auto& hidden = GameObject::Create("hidden", &root.transform());
    hidden.SetActive(false);
    auto& occluder = WithMaterial(hidden, "Depth Mask");
    auto& other = WithMaterial(GameObject::Create("other", &root.transform()), "Unlit/Texture");
    root.AddComponent<FaceMaskURPConverter>();
    root.SetActive(true);
    Frames(1);
    EXPECT_EQ(opaque.shader()->name(), "Shader Graphs/LegacyMaskConverted");
    EXPECT_EQ(fade.shader()->name(), "Shader Graphs/LegacyMaskConvertedFade");
    EXPECT_EQ(occluder.shader()->name(), "Shader Graphs/HeadOccluder") << "inactive children are converted too";
    EXPECT_EQ(occluder.renderQueue(), 1960);
    // A shader outside the conversion table must be left as it is.
    EXPECT_EQ(other.shader()->name(), "Unlit/Texture");
}

TEST_F(MaskModelTest, UnparentedPartStaysInTheWorldAndFollowsTheMasksLife) {
    auto& maskRoot = GameObject::Create("mask");
    auto& mask = maskRoot.AddComponent<FaceMaskController>();
    auto& part = GameObject::Create("part", &maskRoot.transform());
    auto& unparent = part.AddComponent<UnparentFromMask>();
    unparent.position = {1, 2, 3};
    // The position is assigned after AddComponent, so detaching and placing are checked one frame
    // later.
    Frames(1);
    EXPECT_EQ(part.transform().parent(), nullptr);
    EXPECT_EQ(part.transform().position(), (Vector3{1, 2, 3}));
    maskRoot.transform().SetPosition({5, 5, 5});
    EXPECT_EQ(part.transform().position(), (Vector3{1, 2, 3}));
    mask.OnMaskDeactivated.Raise();
    EXPECT_FALSE(part.activeSelf());
    mask.OnMaskActivated.Raise();
    EXPECT_TRUE(part.activeSelf());
    Ref<GameObject> partRef(part);
    // The part is no longer a child, so destroying the mask's hierarchy does not reach it by
    // itself; its tie to the mask has to remove it.
    Object::DestroyImmediate(&maskRoot);
    EXPECT_FALSE(partRef);
}

TEST_F(MaskModelTest, ButterflyFliesBackAfterBeingPushedAway) {
    auto& target = GameObject::Create("rest");
    auto& butterfly = GameObject::Create("butterfly").AddComponent<ButterflyController>();
    butterfly.moveToPoint = &target.transform();
    butterfly.speed = 1;
    butterfly.speedAfterFinish = 0.5f;
    Seconds(2);
    EXPECT_TRUE(butterfly.isFinished);
    EXPECT_FLOAT_EQ(butterfly.speed, 0.5f);
    // 0.02 lies beyond ArrivalDistance, so the next frame must clear isFinished.
    butterfly.transform().SetPosition({0.02f, 0, 0});
    Frames(1);
    EXPECT_FALSE(butterfly.isFinished);
    Seconds(1);
    EXPECT_TRUE(butterfly.isFinished);
    // The target rests at the origin, so the length of the position is the distance left.
    EXPECT_LT(butterfly.transform().position().magnitude(), ButterflyController::ArrivalDistance);
}

TEST_F(MaskModelTest, ParticleRotatorTurnsTheStartRotationInLandscape) {
    auto& go = GameObject::Create("particles");
    go.SetActive(false);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.main.startRotationZ = 0.5f;
    go.AddComponent<ParticleRotator>().effectParticle = &ps;
    go.SetActive(true);
    EXPECT_TRUE(ps.main.startRotation3D);
    Input::SetDeviceOrientation(DeviceOrientation::LandscapeLeft);
    Frames(1);
    // The quarter turn is added in radians: 0.5 + 1.5708 = 2.0708.
    EXPECT_NEAR(ps.main.startRotationZ, 0.5f + 3.14159265f / 2, 1e-5);
    Input::SetDeviceOrientation(DeviceOrientation::Portrait);
    Frames(1);
    // Portrait gives the authored 0.5 again, so turns must not pile up over orientation changes.
    EXPECT_NEAR(ps.main.startRotationZ, 0.5f, 1e-6);
}

TEST_F(MaskModelTest, ArFaceSlotsFollowTheNotificationOrder) {
    auto& go = GameObject::Create("ar");
    auto& manager = go.AddComponent<platform::ar::ARFaceManager>();
    go.AddComponent<ARKitFaceesController>();
    EXPECT_EQ(manager.requestedMaximumFaceCount, 3);
    std::vector<std::string> events;
    ARKitFaceesController::OnFaceUpdated->Add([&](const platform::ar::ARFace&, int s) { events.push_back("U" + std::to_string(s)); });
    ARKitFaceesController::OnFaceRemoved->Add([&](int s) { events.push_back("R" + std::to_string(s)); });
    platform::ar::ARFace a, b, c;
    a.trackingState = c.trackingState = platform::ar::TrackingState::Tracking;
    b.trackingState = platform::ar::TrackingState::Limited;
    manager.facesChanged.Raise({{}, {&a, &b, &c}, {}});
    // A face's slot is its place in the updated list. a and c are tracked and report first as U0
    // and U2; b is only Limited, so slot 1 counts as removed, as do the slots 3 to 9 that have no
    // face.
    EXPECT_EQ(events, (std::vector<std::string>{"U0", "U2", "R1", "R3", "R4", "R5", "R6", "R7", "R8", "R9"}));
}

TEST_F(MaskModelTest, CoefficientFieldsParseOrKeepTheirValue) {
    auto& go = CreateUIObject("panel");
    go.SetActive(false);
    auto& good = CreateUIObject("c0", &go.transform()).AddComponent<InputField>();
    good.SetText("0.25");
    auto& bad = CreateUIObject("c1", &go.transform()).AddComponent<InputField>();
    bad.SetText("abc");
    auto& panel = go.AddComponent<BSCoeficientController>();
    panel.coeficientSliders = {&good, &bad};
    go.SetActive(true);
    EXPECT_FLOAT_EQ(BSCoeficientController::Coeficients()[0], 0.25f);
    // Text that is no number leaves the coefficient at its earlier value, here 0.
    EXPECT_FLOAT_EQ(BSCoeficientController::Coeficients()[1], 0);
    // No frame runs before the next check, so an edit must reach the array at once.
    good.SetText("0.75");
    EXPECT_FLOAT_EQ(BSCoeficientController::Coeficients()[0], 0.75f);
    // The array keeps its full size although just two fields are attached.
    EXPECT_EQ(BSCoeficientController::Coeficients().size(), 36u);
}
