// The rotation gizmo, the handles of the object in hand and the probe softening: the hint and
// blink counters, the axis pick with its block, the on-screen sizes, and the probes.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/scenes/layers.h"
#include "arworld/close_far_ctrl.h"
#include "backend/sticker_loading_tool.h"
#include "arworld/reflection_fix.h"
#include "arworld/rotation_object_ctrl.h"
#include "arworld/sticker_lift.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/reflection_probe.h"
#include "engine/gfx/render_texture.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/ar_world.h"
#include "support/engine_fixture.h"
#include "ui/tips/rotation_panel_tips.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {
// Fixture with a fixed 400 x 400 screen and builders for cameras and gizmos. The camera targets
// have the size of the screen, so touch positions and projected world points share one pixel
// space.
class HandlesTest : public testing_support::EngineTest {
protected:
    // The layers are registered here because MakeGizmo looks up "axis" by name.
    HandlesTest() {
        app::scenes::RegisterLayers();
        engine::Screen::Configure(400, 400, 100);
    }
    ~HandlesTest() override { engine::Screen::Configure(saved_.x, saved_.y, savedDpi_); }

    engine::Camera& MakeCamera(const std::string& name, Vector3 at) {
        auto& go = GameObject::Create(name);
        go.transform().SetPosition(at);
        auto& camera = go.AddComponent<engine::Camera>();
        camera.targetTexture = &engine::AssetStore::Create<engine::RenderTexture>(400, 400, 24);
        return camera;
    }

    // A gizmo at the origin with three handle boxes on "axis": X to the left, Y in the middle and
    // Z to the right, and the hint.
    rotationObjectCtrl& MakeGizmo() {
        // Left inactive for the test to show, so the first SetActive(true) is the first showing
        // that the hint counter sees.
        auto& go = GameObject::Create("Gizmo");
        go.SetActive(false);
        auto& gizmo = go.AddComponent<rotationObjectCtrl>();
        // Pointers to the gizmo's own references, so the loop can fill them by index. 0, 1 and 2
        // stand for X, Y and Z, the same numbers that getPickedAxis returns.
        engine::Ref<GameObject>* handles[] = {&gizmo.x, &gizmo.y, &gizmo.z};
        engine::Ref<engine::Renderer>* rings[] = {&gizmo.xv, &gizmo.yv, &gizmo.zv};
        for (int axis = 0; axis < 3; ++axis) {
            auto& handle = GameObject::Create(std::string(1, "XYZ"[axis]), &go.transform());
            handle.layer = engine::LayerMask::NameToLayer("axis");
            // Gives x = -10, 0 and 10. Unit boxes scaled by 5 leave a gap of 5 between neighbours,
            // so a touch on one centre cannot hit another handle.
            handle.transform().SetLocalPosition({(axis - 1) * 10.0f, 0, 0});
            handle.transform().SetLocalScale({5, 5, 5});
            handle.AddComponent<engine::BoxCollider>();
            handle.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Cube();
            auto& ring = handle.AddComponent<engine::MeshRenderer>();
            // A material for each ring, so that colouring the picked one leaves the other two as
            // they are.
            ring.SetSharedMaterial(&engine::AssetStore::Create<engine::Material>("Unlit/Color"));
            *handles[axis] = &handle;
            *rings[axis] = &ring;
        }
        gizmo.tip = &GameObject::Create("Tip", &go.transform());
        return gizmo;
    }

    // Where a world point shows on the 400 x 400 screen through the camera.
    static Vector2 OnScreen(const engine::Camera& camera, Vector3 world) {
        Vector3 p = camera.WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // Replaces the whole touch list with a single finger. The gizmo reacts when a frame runs, so
    // each call is followed by one.
    static void Touch(Vector2 at, engine::TouchPhase phase) {
        engine::Touch t;
        t.position = at;
        t.phase = phase;
        engine::Input::SetTouches({t});
    }

    // Member initialisers run before the constructor body, so these hold the screen as it was
    // before Configure changed it. Reading them after that call would make the destructor restore
    // 400 x 400.
    Vector2 saved_{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    float savedDpi_ = engine::Screen::dpi();
};
}  // namespace

// The hint shows on the first three showings and the counter stops at 3; it hides after 15 s.
TEST_F(HandlesTest, RotationHintShowsOnTheFirstThreeShowings) {
    auto& gizmo = MakeGizmo();
    // The counts belong to the listeners, which outlive this body: the engine's teardown hides the
    // gizmo and raises HideRotationTips once more.
    auto shownCount = std::make_shared<int>(0), hiddenCount = std::make_shared<int>(0);
    int& shown = *shownCount;
    int& hidden = *hiddenCount;
    RotationPanelTips::ShowRotationTips.Create().Add([shownCount] { ++*shownCount; });
    RotationPanelTips::HideRotationTips.Create().Add([hiddenCount] { ++*hiddenCount; });
    // The stored count goes up by one while it is below 3: 2 becomes 3 and the hint still shows, 3
    // stays 3 without it. A count already past the limit is left alone, so 7 stays 7.
    struct Case {
        std::optional<int> stored;
        int after;
        bool hint;
    } cases[] = {{std::nullopt, 1, true}, {1, 2, true}, {2, 3, true}, {3, 3, false}, {7, 7, false}};
    for (const auto& c : cases) {
        if (c.stored)
            engine::Prefs::SetInt(rotationObjectCtrl::kTipKey, *c.stored);
        else
            engine::Prefs::DeleteKey(rotationObjectCtrl::kTipKey);
        shown = 0;
        gizmo.gameObject().SetActive(true);
        EXPECT_EQ(engine::Prefs::GetInt(rotationObjectCtrl::kTipKey), c.after);
        EXPECT_EQ(gizmo.tip->activeSelf(), c.hint);
        EXPECT_EQ(shown, c.hint ? 1 : 0);
        EXPECT_EQ(gizmo.getPickedAxis(), 1) << "every showing picks Y";
        // Hidden again so that the next turn's SetActive(true) is a real change and counts as a
        // new showing.
        gizmo.gameObject().SetActive(false);
    }
    // The loop left 7 in the store, which would keep the hint away; without the key the next
    // showing brings it up.
    engine::Prefs::DeleteKey(rotationObjectCtrl::kTipKey);
    gizmo.gameObject().SetActive(true);
    Seconds(14.9);
    EXPECT_TRUE(gizmo.tip->activeSelf());
    // Cleared after the hidings of the loop, so the 1 expected below is the timer's own event. The
    // two waits add up to 15.1 s, just past the limit.
    hidden = 0;
    Seconds(0.2);
    EXPECT_FALSE(gizmo.tip->activeSelf());
    EXPECT_EQ(hidden, 1);
}

// A touch on another ring picks it and blocks rotation until the finger lifts; a touch on the
// picked ring does not block. Without a camera nothing reacts.
TEST_F(HandlesTest, TouchingAnotherRingPicksItAndBlocksUntilLifted) {
    auto& camera = MakeCamera("ARCamera", {0, 0, -40});
    auto& gizmo = MakeGizmo();
    gizmo.gameObject().SetActive(true);
    Frames(1);
    // At 0.03 a metre a camera 40 m away scales the gizmo to 1.2. The Z box then runs from x = 9
    // to 15, so the point taken at 10 still lies on it.
    const Vector2 z = OnScreen(camera, {10, 0, 0}), x = OnScreen(camera, {-10, 0, 0});

    Touch(z, engine::TouchPhase::Began);
    Frames(1);
    EXPECT_EQ(gizmo.getPickedAxis(), 1) << "no camera yet";
    // Lifts the finger before the camera is given, so the first step below is a new touch and not
    // the rest of this one.
    Touch(z, engine::TouchPhase::Ended);
    Frames(1);

    gizmo.activateControll(&camera);
    // Y is picked at the start, so Began on Z changes the axis to 2 and blocks until Ended. The
    // second Began on Z finds it already picked and does not block. X then does the same with axis
    // 0, and the last touch, near the edge of the screen, hits no handle and leaves X picked.
    struct Step {
        Vector2 at;
        engine::TouchPhase phase;
        int axis;
        bool blocked;
    } steps[] = {
        {z, engine::TouchPhase::Began, 2, true},   {z, engine::TouchPhase::Moved, 2, true},
        {z, engine::TouchPhase::Ended, 2, false},  {z, engine::TouchPhase::Began, 2, false},
        {z, engine::TouchPhase::Ended, 2, false},  {x, engine::TouchPhase::Began, 0, true},
        {x, engine::TouchPhase::Ended, 0, false},  {{200, 390}, engine::TouchPhase::Began, 0, false},
    };
    for (const auto& s : steps) {
        Touch(s.at, s.phase);
        Frames(1);
        EXPECT_EQ(gizmo.getPickedAxis(), s.axis) << s.at.x << " " << static_cast<int>(s.phase);
        EXPECT_EQ(gizmo.IsRotationBlocked(), s.blocked) << s.at.x << " " << static_cast<int>(s.phase);
    }
    // X was the last ring picked, so it is opaque red while Z has gone back to faint black.
    EXPECT_EQ(gizmo.xv->sharedMaterial()->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(gizmo.zv->sharedMaterial()->color(), (engine::Color{0, 0, 0, 0.3f}));
}

// The gizmo keeps its size on screen: 0.03 a metre, 0.021 through the non-AR camera.
TEST_F(HandlesTest, GizmoScaleFollowsTheCameraDistance) {
    // The two turns differ only in the camera's name, and the distance is 1, so the scale read
    // below is the factor itself.
    for (const char* name : {"ObjectsCamera", "ARCamera"}) {
        auto& camera = MakeCamera(name, {0, 0, -1});
        auto& gizmo = MakeGizmo();
        gizmo.gameObject().SetActive(true);
        // Until a camera is given the gizmo stays at this tiny start scale; the real size needs
        // activateControll and then a frame.
        EXPECT_FLOAT_EQ(gizmo.transform().localScale().x, 0.0001f);
        gizmo.activateControll(&camera);
        Frames(1);
        EXPECT_NEAR(gizmo.transform().localScale().x, std::string(name) == "ObjectsCamera" ? 0.021f : 0.03f, 1e-6);
        GameObject::Destroy(&camera.gameObject());
        GameObject::Destroy(&gizmo.gameObject());
        // Lets the deferred Destroy calls finish before the next turn builds its own camera and
        // gizmo.
        Frames(1);
    }
}

// The lift handle blinks on its first six showings, not the seventh, and the count stays 6; the
// blink runs its colours over 8 s, and hiding the handle stops it.
TEST_F(HandlesTest, LiftHandleBlinksOnItsFirstSixShowings) {
    auto& camera = MakeCamera("ARCamera", {0, 0, -2});
    auto& box = GameObject::Create("Box").AddComponent<boundCubeWhiteCtrl>();
    // Half of this scale puts the top corner at x = 0.2 and y = 0.3, the position expected of the
    // handle below.
    box.transform().SetLocalScale({0.4f, 0.6f, 0.2f});
    auto& go = GameObject::Create("Lift");
    // Kept off until the camera, box, plane and label are set, so that the first showing finds
    // them all.
    go.SetActive(false);
    auto& lift = go.AddComponent<stickerLift>();
    lift.arCamera = &camera;
    lift.boundB = &box;
    go.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Quad();
    auto& quad = go.AddComponent<engine::MeshRenderer>();
    quad.SetSharedMaterial(&engine::AssetStore::Create<engine::Material>("Unlit/Color"));
    lift.plane = &quad;
    lift.textMesh = &GameObject::Create("Label", &go.transform());
    auto colour = [&] { return quad.sharedMaterial()->color(); };

    for (int showing = 1; showing <= 7; ++showing) {
        go.SetActive(true);
        EXPECT_EQ(lift.textMesh->activeSelf(), showing <= 6) << showing;
        EXPECT_EQ(engine::Prefs::GetInt(stickerLift::kTipKey), std::min(showing, 6));
        go.SetActive(false);
    }

    // The loop used up the six showings, so the count is cleared to get a blinking one for the
    // timing checks.
    engine::Prefs::DeleteKey(stickerLift::kTipKey);
    go.SetActive(true);
    Frames(1);
    EXPECT_NEAR(go.transform().position().x, 0.2f, 1e-5) << "at the box's top corner";
    EXPECT_NEAR(go.transform().position().y, 0.3f, 1e-5);
    // The scale is 0.02 for each metre to the camera: the distance is the root of 0.04 + 0.09 + 4,
    // about 2.032, which gives about 0.0406.
    EXPECT_NEAR(go.transform().localScale().x, 0.02f * Vector3::Distance({0.2f, 0.3f, 0}, {0, 0, -2}), 1e-5);
    // Times in seconds since the handle was shown. The blink colour is on at 1.1 and 5.1 and off
    // at 4.1; by 8.1 the run is over and the label has gone with it.
    struct Moment {
        double at;
        bool blink, label;
    } moments[] = {{0.9, false, true}, {1.1, true, true}, {4.1, false, true}, {5.1, true, true}, {8.1, false, false}};
    // One frame has already run since the showing, so the first wait is shortened by that much.
    double now = 1.0 / 60;
    for (const auto& m : moments) {
        Seconds(m.at - now);
        now = m.at;
        EXPECT_EQ(colour(), m.blink ? lift.blinkC : lift.normalC) << m.at;
        EXPECT_EQ(lift.textMesh->activeSelf(), m.label) << m.at;
    }

    engine::Prefs::DeleteKey(stickerLift::kTipKey);
    go.SetActive(false);
    go.SetActive(true);
    Seconds(1.1);
    lift.SetEnabled(false);
    // Ends at 4.1 s, when a running blink would be back at normalC as in the table above. Finding
    // blinkC there shows that the blink really stopped.
    Seconds(3);
    EXPECT_EQ(colour(), lift.blinkC) << "a hidden handle's blink stops where it was";
}

// The near/far handle is a tenth of the screen wide when seen whole and farther than 0.3 m; nearer,
// or partly off the screen, it keeps its scale.
TEST_F(HandlesTest, NearFarHandleKeepsATenthOfTheScreen) {
    auto& camera = MakeCamera("ObjectsCamera", {0, 0, 0});
    auto& box = GameObject::Create("Box").AddComponent<boundCubeWhiteCtrl>();
    // A box without extent has its corners and centre in one point, so the position of the case
    // alone decides where the handle goes.
    box.transform().SetLocalScale(Vector3::zero);
    auto& go = GameObject::Create("NearFar");
    go.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Quad();
    auto& quad = go.AddComponent<engine::MeshRenderer>();
    auto& handle = go.AddComponent<closeFarCtrl>();
    handle.camera = &camera;
    handle.boundB = &box;
    handle.plane = &quad;
    // At 2 m the handle is resized to 400 / 10 = 40 pixels. At 0.2 m it is nearer than 0.3 m, and
    // at x = 0.9 it is partly off the screen, so both keep 0.05.
    struct Case {
        Vector3 at;
        bool rescaled;
    } cases[] = {{{0, 0, 2}, true}, {{0, 0, 0.2f}, false}, {{0.9f, 0, 1}, false}};
    for (const auto& c : cases) {
        box.transform().SetPosition(c.at);
        // Set anew for each case; otherwise the size from the first case would carry over and the
        // unchanged scale could not be recognised.
        go.transform().SetLocalScale({0.05f, 0.05f, 0.05f});
        Frames(2);
        if (c.rescaled)
            EXPECT_NEAR(StickerLoadingTool::ToScreenSpace(quad.bounds(), camera), 40, 0.5f) << c.at.z;
        else
            EXPECT_FLOAT_EQ(go.transform().localScale().x, 0.05f) << c.at.x << " " << c.at.z;
    }
}

// Probes the session adds or updates are softened.
TEST_F(HandlesTest, ReflectionProbesAreSoftened) {
    platform::ar::ARWorld world;
    world.trackingStartsAfter = 0;
    world.probes = {{"a", 0.1, 0.5, std::nullopt}};
    platform::ar::ARWorldSource::Set(world);
    GameObject::Create("ARSession").AddComponent<platform::ar::ARSession>();
    auto& manager = GameObject::Create("XR Origin").AddComponent<platform::ar::AREnvironmentProbeManager>();
    GameObject::Create("Fix").AddComponent<reflectionFix>().ARepm = &manager;
    Seconds(0.3);
    ASSERT_EQ(manager.trackables().size(), 1u);
    auto* probe = manager.trackables()[0]->GetComponent<engine::ReflectionProbe>();
    EXPECT_FLOAT_EQ(probe->intensity, 0.3f);
    EXPECT_FALSE(probe->hdr);
    // Undoes the softening by hand, so the second check can only pass if it is applied again, and
    // not because the values were left alone.
    probe->intensity = 1;
    probe->hdr = true;
    // Runs on to 0.6 s, past the 0.5 in the probe's entry.
    Seconds(0.3);
    EXPECT_FLOAT_EQ(probe->intensity, 0.3f);
    EXPECT_FALSE(probe->hdr);
}
