/*
 * Drives the mask builder's camera with drags, pinches, button zooms and view changes and checks
 * where the camera and its pivot end up. Orbiting turns the pivot, while zooming and moving shift
 * the camera's local position within a box. SwipeStart must hit the handle first, or the rotation
 * and pinch calls that follow change nothing. Zooms, side views and the tip's swing run over
 * frames, so the tests step time between a call and its check. The mode cycle and the floor grid
 * are tested here as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/canvas.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/image.h"
#include "engine/physics/box_collider.h"
#include "maskbuilder/camera/mask_builder_camera_controller.h"
#include "maskbuilder/camera/view_mode_selector.h"
#include "maskbuilder/objects/model_move_tip.h"
#include "ui/input/global_events.h"
#include "sticker3d/grid_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using MaskBuilder::MaskBuilderCameraController;
using MaskBuilder::ViewMode;
using MaskBuilder::ViewModeSelector;

namespace {

// A pivot at the origin with the camera 0.43 m in front of it, and the orbit handle in the middle of
// the view.
class BuilderCameraTest : public testing_support::EngineTest {
protected:
    BuilderCameraTest() {
        pivot.transform().SetParent(nullptr);
        auto& cameraObject = GameObject::Create("MaskBuilderCamera", &pivot.transform());
        camera = &cameraObject.AddComponent<Camera>();
        cameraObject.transform().SetLocalPosition({0, 0, -0.43f});
        // The collider is what a touch has to hit. It is a thin bar at the pivot, so the middle of
        // the screen falls on it and a point near the corner, such as (5, 5), misses it.
        arrows.AddComponent<BoxCollider>();
        arrows.transform().SetLocalScale({0.12f, 0.02f, 0.02f});
        arrows.AddComponent<Animator>();
        // The controller was created with the members, before this body runs. Its references must
        // be in place before the first frame is stepped below.
        controller.mbCamera = camera;
        controller.cameraParent = &pivot.transform();
        Frames(1);
    }
    Vector2 Centre() const { return {Screen::width() / 2.0f, Screen::height() / 2.0f}; }
    Vector3 CameraLocal() const { return camera->transform().localPosition(); }
    // Euler angles come back from 0 to 360, so the upper half is shifted to give signed turns: 270
    // becomes -90.
    float Yaw() const {
        const float y = pivot.transform().localRotation().eulerAngles().y;
        return y > 180 ? y - 360 : y;
    }

    GameObject& pivot = GameObject::Create("Pivot");
    GameObject& arrows = GameObject::Create("MBArrows");
    Camera* camera = nullptr;
    MaskBuilderCameraController& controller = GameObject::Create("Controller").AddComponent<MaskBuilderCameraController>();
};

TEST_F(BuilderCameraTest, OrbitOnlyFromTheHandleClampedAndSnappedBackNearZero) {
    struct Case {
        bool onHandle;
        float travel;  // inches of horizontal drag
        float expected;
    };
    // An inch of drag turns by one degree. A result short of 5 either way goes back to 0, so 4.9
    // gives 0 and 5 stays 5; 500 is cut to 90. The last case starts off the handle and turns
    // nothing.
    const Case cases[] = {
        {true, 4.9f, 0}, {true, -4.9f, 0}, {true, 5, 5}, {true, -5, -5}, {true, 500, 90}, {true, -500, -90}, {false, 30, 0},
    };
    for (const Case& c : cases) {
        // The rotation adds up over swipes, so each case has to begin from zero.
        controller.ResetRotation();
        controller.SwipeStart(c.onHandle ? Centre() : Vector2{5, 5});
        EXPECT_EQ(controller.swipeStarted, c.onHandle);
        // In small steps, as the recogniser reports them.
        for (int i = 0; i < 10; ++i) controller.SwipeRotate({c.travel / 10, 0.3f});
        // The snap to zero belongs to the end of the swipe. With a travel of 5 each step is only
        // 0.5, so snapping at every step would never let the rotation leave zero.
        controller.SwipeEnd();
        EXPECT_NEAR(controller.currRotation, c.expected, 1e-3f) << c.travel;
        // Checks the pivot itself as well as the number the controller keeps, since the two could
        // drift apart.
        EXPECT_NEAR(Yaw(), c.expected, 1e-2f) << c.travel;
        EXPECT_FALSE(controller.swipeStarted);
    }
    EXPECT_TRUE(arrows.GetComponent<Animator>()->GetTrigger("Ping"));
}

TEST_F(BuilderCameraTest, ADragOverTheInterfaceIsNotAnOrbit) {
    auto& canvasObject = CreateUIObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    // Anchors at opposite corners with no size delta stretch each image over the whole canvas, so
    // the middle of the screen is covered.
    for (const char* name : {"Backdrop", "Panel"}) {
        auto& image = CreateUIObject(name, &canvasObject.transform()).AddComponent<Image>();
        auto* rect = AsRectTransform(image.transform());
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
    }
    Frames(1);
    // The same point starts an orbit in the other tests, so the images alone are the reason for
    // the refusal.
    controller.SwipeStart(Centre());
    EXPECT_FALSE(controller.swipeStarted);
}

TEST_F(BuilderCameraTest, PinchOnlyDuringAnOrbitAndWithinTheBox) {
    controller.Pinching(0.2f);
    EXPECT_NEAR(CameraLocal().z, -0.43f, 1e-5f) << "no orbit drag";
    controller.SwipeStart(Centre());
    ASSERT_TRUE(controller.swipeStarted);
    // Moved off centre on purpose: a pinch during an orbit also brings x back to 0 and y to the
    // lower limit. Along z it adds its amount, -0.43 + 0.2 = -0.23, and the larger pinches stop at
    // the two ends of the box.
    camera->transform().SetLocalPosition({0.1f, 0.2f, -0.43f});
    controller.Pinching(0.2f);
    EXPECT_NEAR(CameraLocal().x, 0, 1e-5f);
    EXPECT_NEAR(CameraLocal().y, controller.minPosition.y, 1e-5f);
    EXPECT_NEAR(CameraLocal().z, -0.23f, 1e-5f);
    controller.Pinching(5);
    EXPECT_NEAR(CameraLocal().z, controller.maxPosition.z, 1e-5f);
    controller.Pinching(-50);
    EXPECT_NEAR(CameraLocal().z, controller.minPosition.z, 1e-5f);
}

TEST_F(BuilderCameraTest, ButtonZoomStopsAtTheBoxAndAMoveLeavingItDoesNothing) {
    // Starts close to the end of the box so that the zoom is cut short at 0.35. The first frame
    // covers half of what is left: 0.3 + 0.05 / 2 = 0.325.
    camera->transform().SetLocalPosition({0, 0, 0.3f});
    controller.ZoomIn();
    Frames(1);
    EXPECT_NEAR(CameraLocal().z, 0.325f, 0.01f) << "halfway on the first frame";
    Frames(20);
    EXPECT_FALSE(controller.zooming());
    EXPECT_NEAR(CameraLocal().z, 0.35f, 0.01f);

    camera->transform().SetLocalPosition({0.25f, 0, -0.43f});
    // The drag is subtracted from the position: 0.25 + 0.1 = 0.35 is outside, so y is dropped
    // along with x. The opposite drag fits and gives 0.25 - 0.1 = 0.15 and 0 - 0.1 = -0.1.
    controller.Move(-0.1f, -0.01f);  // x would reach 0.35
    EXPECT_NEAR(CameraLocal().x, 0.25f, 1e-5f);
    EXPECT_NEAR(CameraLocal().y, 0, 1e-5f) << "no axis moves";
    controller.Move(0.1f, 0.1f);
    EXPECT_NEAR(CameraLocal().x, 0.15f, 1e-4f);
    EXPECT_NEAR(CameraLocal().y, -0.1f, 1e-4f);
}

TEST_F(BuilderCameraTest, SideViewsAnimateReplaceEachOtherAndTheFrontViewUndoesThem) {
    controller.SetLeftPosition(false);
    EXPECT_TRUE(controller.moving());
    Frames(5);
    // Asked for while the left view is still on its way. Only the newer move may go on, so the
    // camera has to settle at x = 1.
    controller.SetRightPosition(false);
    Seconds(2);
    EXPECT_FALSE(controller.moving());
    EXPECT_NEAR(camera->transform().position().x, 1, 1e-4f);
    // A dot product of 1 between unit vectors means the same direction: from x = 1 the camera
    // looks along -x, back to the origin.
    EXPECT_NEAR(Vector3::Dot(camera->transform().forward(), {-1, 0, 0}), 1, 1e-4f) << "looks at the head";
    // Zero distance: done on its first step.
    controller.SetRightPosition(false);
    Frames(1);
    EXPECT_FALSE(controller.moving());

    // Opens an orbit and then a side move, so the front view has both to undo.
    controller.SwipeStart(Centre());
    controller.SetLeftPosition(false);
    Frames(3);
    controller.SetFrontPosition(false);
    EXPECT_FALSE(controller.moving());
    // The front view is set at once. These frames would show a cancelled side move that still
    // writes the camera's position.
    Frames(3);
    const Vector3 p = camera->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-5f);
    EXPECT_NEAR(p.z, -MaskBuilderCameraController::kFrontDistance, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(camera->transform().forward(), {0, 0, 1}), 1, 1e-5f);
    EXPECT_NEAR(Yaw(), 0, 1e-4f);

    controller.ResetScale();
    EXPECT_NEAR(CameraLocal().y, controller.minPosition.y, 1e-5f);
    EXPECT_NEAR(CameraLocal().z, -0.55f, 1e-5f);
}

// The camera swing stops only at a touch over the tabs (strictly between 8 % and 25 % of the height)
// and leaves the pivot unturned however it ends.
TEST_F(BuilderCameraTest, MaskRotateTipStopsAtATouchOnTheTabsWithThePivotAtRest) {
    using MaskBuilder::MaskRotateTip;
    // The tip hears touches through this object, so it has to exist before a tip is enabled.
    GameObject::Create("GlobalEvents").AddComponent<GlobalEvents>();
    struct Case {
        float height;
        bool stops;
    };
    const Case cases[] = {{0.1f, true}, {0.2f, true}, {0.05f, false}, {0.25f, false}, {0.5f, false}};
    const float h = static_cast<float>(Screen::height());
    for (const Case& c : cases) {
        // The tip is remembered under this key once it has been shown; without the deletion, later
        // cases would have no swing to stop.
        Prefs::DeleteKey(MaskRotateTip::kTipKey);
        auto& go = GameObject::Create("MaskRotateTip");
        // Kept inactive until the pivot is set, because enabling the tip starts the swing.
        go.SetActive(false);
        auto& tip = go.AddComponent<MaskRotateTip>();
        tip.cameraP = &pivot.transform();
        go.SetActive(true);
        Frames(10);
        ASSERT_TRUE(tip.running());
        EXPECT_GT(std::abs(Yaw()), 1) << "the pivot swings";
        // The touch height is given in pixels, as a share of the screen. Exactly a quarter does
        // not stop the swing, since the upper limit is not part of the range.
        GlobalEvents::Instance()->FingerMoveStarted.Raise({100, c.height * h});
        EXPECT_EQ(tip.running(), !c.stops) << c.height;
        if (c.stops) EXPECT_NEAR(Yaw(), 0, 1e-4f);
        go.SetActive(false);
        EXPECT_NEAR(Yaw(), 0, 1e-4f) << "cut short by a disable";
        Object::DestroyImmediate(&go);
    }
}

// The 2D mode can be left through the cycle but not reached by it: no step leads back to TwoD.
TEST(ViewModeSelectorCycle, RotateStepsFrontLeftRightAndTwoDGoesToFront) {
    EXPECT_EQ(ViewModeSelector::NextInCycle(ViewMode::Front), ViewMode::Left);
    EXPECT_EQ(ViewModeSelector::NextInCycle(ViewMode::Left), ViewMode::Right);
    EXPECT_EQ(ViewModeSelector::NextInCycle(ViewMode::Right), ViewMode::Front);
    EXPECT_EQ(ViewModeSelector::NextInCycle(ViewMode::TwoD), ViewMode::Front);
}

// The floor grid of the builder (no model): reset when enabled, drawn by the builder's camera on its
// layer, left out of the preview pictures, and taken away when disabled.
TEST_F(BuilderCameraTest, TheFloorGridIsDrawnButNotInThePreviews) {
    constexpr int kLayer = 15;
    // The camera sees the grid's layer alone, on black, so any bright pixel counted below comes
    // from the grid lines.
    camera->cullingMask = 1 << kLayer;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 1);
    auto& gridObject = GameObject::Create("Grid");
    // Enabling the grid resets its data and builds the overlay, so the camera, colour and links
    // are set while it is off.
    gridObject.SetActive(false);
    gridObject.layer = kLayer;
    auto& grid = gridObject.AddComponent<Sticker3D::GridController>();
    grid.camera = camera;
    grid.mainColor = Color::white;
    gridObject.AddComponent<Sticker3D::maskBuilderGrid>().gc = &grid;
    controller.gridC = &grid;
    gridObject.SetActive(true);
    Frames(1);

    ASSERT_TRUE(grid.gridData);
    // Four small steps make one large one, 4 x 0.05 = 0.2. The grid is 2 wide and starts at -1,
    // which centres it on the pivot, slightly below it.
    EXPECT_FLOAT_EQ(grid.gridData->largeStep, 0.2f);
    EXPECT_FLOAT_EQ(grid.gridData->smallStep, 0.05f);
    EXPECT_EQ(grid.gridData->gridSize, Vector3(2, 0, 2));
    EXPECT_EQ(grid.gridData->start, Vector3(-1, -0.15f, -1));
    Sticker3D::GridOverlay* overlay = grid.existingOverlay();
    ASSERT_NE(overlay, nullptr);
    GameObject* lines = overlay->linesObject();
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->activeSelf());
    EXPECT_EQ(lines->layer, kLayer);
    const Mesh* mesh = lines->GetComponent<MeshFilter>()->sharedMesh.get();
    ASSERT_FALSE(overlay->Segments().empty());
    EXPECT_EQ(mesh->vertices().size(), 4 * overlay->Segments().size()) << "a quad a segment";

    // Counts pixels by their red value; each comparison adds 0 or 1. White lines on black leave a
    // wide margin around the 0.2 limit.
    auto lit = [](const Texture2D& picture) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) count += picture.GetPixel(x, y).r > 0.2f;
        return count;
    };
    constexpr int kSide = 256;
    RenderTexture* target = RenderTexture::GetTemporary(kSide, kSide, 24);
    camera->targetTexture = Ref<RenderTexture>(*target);
    camera->Render();
    // The camera lets go of the target before it is released below, so it does not keep pointing
    // at a texture returned to the pool.
    camera->targetTexture = {};
    auto& seen = AssetStore::Create<Texture2D>(kSide, kSide);
    seen.LoadRawTextureData(target->GetRawTextureData());
    RenderTexture::ReleaseTemporary(target);
    // More than 256 bright pixels is more than one full row of the picture, so a few stray ones
    // are not enough.
    EXPECT_GT(lit(seen), kSide) << "the floor lines show under the head";

    // Goes through the controller's own capture, which hides the overlay only while the picture is
    // taken.
    Texture2D* preview = controller.CreatePreviewTexture(kSide);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(lit(*preview), 0) << "no grid in the mask's pictures";
    EXPECT_TRUE(overlay->isEnabled) << "shown again after the capture";

    gridObject.SetActive(false);
    Frames(1);
    EXPECT_EQ(grid.existingOverlay(), nullptr);
    EXPECT_EQ(GameObject::Find("GridLines"), nullptr);
}

}  // namespace
