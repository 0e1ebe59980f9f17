// Touches on the object in hand on planes: picking, sliding, lifting, turning and scaling through
// the gesture recogniser, the mode toggles and the clip change, as a user's fingers drive them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/arworld/plane_world.h"
#include "app/scenes/ar_hands_objects.h"
#include "app/scenes/layers.h"
#include "arworld/animation/model_controll_button.h"
#include "arworld/ar_instantiate_controller.h"
#include "arworld/ar_objects_data.h"
#include "arworld/custom_planes/draggable.h"
#include "hub/complex_recording_controller.h"
#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/render_texture.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/ui_driver.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "platform/ar/ar_anchor_manager.h"
#include "ui/input/global_events.h"
#include "support/engine_fixture.h"
#include "support/near_vector.h"

using engine::GameObject;
using engine::UiDriver;
using engine::Vector2;
using engine::Vector3;

// A macro rather than a function, so that a failure is reported at the line of the check that used
// it.
#define EXPECT_NEAR_V(actual, expected, tolerance) EXPECT_TRUE(testing_support::Near(actual, expected, tolerance))

namespace {
constexpr float kDpi = 100;  // a hundred pixels an inch

// Build makes the scene and fills camera, placer and object; the other helpers turn world points
// and inches into touches on it. Call Build before using them. The members are public because the
// case tables hold lambdas that take a GesturesTest&, and a test class derived from this one may
// not reach protected members through a reference to the base.
class GesturesTest : public testing_support::EngineTest {
public:
    GesturesTest() {
        // The layer names have to be registered before Build looks up "lift" and "ARObject" by
        // name.
        app::scenes::RegisterLayers();
        engine::Screen::Configure(400, 800, kDpi);
    }
    ~GesturesTest() override { engine::Screen::Configure(savedW_, savedH_, savedDpi_); }

    // A floor ahead of a camera 1.4 m up looking 30 degrees down (turned by `yaw`), a button at
    // the bottom, the gizmo, the lift handle, and a placed 0.3 m box standing on the floor at the
    // centre of the view, taken into hand when `held`.
    void Build(float yaw = 0, bool held = true) {
        platform::ar::ARWorld world;
        // The floor is 40 m wide so that the box finds it at either yaw used here. The view's
        // centre meets the ground 1.4 / tan 30, about 2.4 m, from the camera: along z at yaw 0,
        // but along x at yaw 90.
        world.planes = {ar_testing::Plane("floor", {0, 0, 2}, 40, 40)};
        auto& state = ar_testing::BuildPlaneWorld(std::move(world));
        // An object that finds a plane is put under an anchor, so the anchor manager has to exist
        // before the placer starts its search.
        state.arplaneManager->gameObject().AddComponent<platform::ar::ARAnchorManager>();

        auto& cameraObject = GameObject::Create("ARCamera");
        cameraObject.transform().SetPosition({0, 1.4f, 0});
        cameraObject.transform().SetEulerAngles({30, yaw, 0});
        camera = &cameraObject.AddComponent<engine::Camera>();
        // Half the screen's size in pixels but of the same shape, 1 to 2. Camera pixels are
        // therefore not touch pixels, and OnScreen goes through viewport fractions instead.
        camera->targetTexture = &engine::AssetStore::Create<engine::RenderTexture>(200, 400, 24);

        GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        auto& canvas = engine::CreateUIObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        auto& bar = engine::CreateUIObject("Bar", &canvas.transform());
        auto& rect = *engine::AsRectTransform(bar.transform());
        rect.SetAnchorMin({0, 0});
        // With both offsets zero the bar fills the bottom tenth of the screen, 0 to 80 of 800
        // pixels, so a touch at {200, 40} lands in the middle of it. Screen y counts up from the
        // bottom.
        rect.SetAnchorMax({1, 0.1f});
        rect.SetOffsetMin({0, 0});
        rect.SetOffsetMax({0, 0});
        bar.AddComponent<engine::Image>();

        auto& placerObject = GameObject::Create("Placer");
        // Kept inactive while its fields are filled, so that the activation below finds the
        // camera, the planes, the gizmo and the lift handle already set.
        placerObject.SetActive(false);
        placer = &placerObject.AddComponent<ARInstantiateController>();
        placer->arCamera = camera;
        placer->arplaneManager = state.arplaneManager;
        placer->planeStateManager = &state;

        auto& gizmo = GameObject::Create("Gizmo");
        gizmo.SetActive(false);
        placer->rotationAxis = &gizmo.AddComponent<rotationObjectCtrl>();
        auto& lift = GameObject::Create("Lift");
        lift.SetActive(false);
        lift.layer = engine::LayerMask::NameToLayer("lift");
        lift.AddComponent<engine::BoxCollider>();
        placer->stickerLift = &lift.AddComponent<stickerLift>();
        placerObject.SetActive(true);
        Frames(2);

        auto& box = GameObject::Create("Box");
        box.layer = engine::LayerMask::NameToLayer("ARObject");
        box.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Cube();
        box.AddComponent<engine::MeshRenderer>();
        box.AddComponent<engine::BoxCollider>();
        box.AddComponent<Velmorant::ARObjectController>().initialRotation = {0, 0, 0};
        box.transform().SetLocalScale({0.3f, 0.3f, 0.3f});
        // This only starts the search for a surface. The box is positioned during the frames that
        // follow, which is why its active state is checked after them.
        placer->StartPlacingGO(&box, true);
        Frames(2);
        ASSERT_TRUE(box.activeSelf()) << "the box found the floor";
        // Back to a known size, and the lift handle put to one side of it.
        box.transform().SetLocalScale({0.3f, 0.3f, 0.3f});
        object = &box;
        Frames(1);
        // The handle is 0.2 m high and centred 0.8 m above the box's position, so it hangs clear
        // of the 0.3 m box and a touch on one does not hit the other.
        lift.transform().SetPosition(box.transform().position() + Vector3{0, 0.8f, 0});
        lift.transform().SetLocalScale(Vector3::one * 0.2f);
        placer->stickerLift->SetEnabled(false);  // stays where it is put
        // PlaceObject empties the hand and leaves the box standing as a placed object, which is
        // the starting point for the picking and environment tests.
        if (!held) {
            placer->PlaceObject();
            Frames(1);
        }
    }

    // Where a world point shows on the screen, pixels.
    Vector2 OnScreen(Vector3 world) const {
        // The viewport runs from 0 to 1 across the view, so multiplying by the screen's size gives
        // touch pixels whatever the size of the camera's texture: the view's centre, 0.5 and 0.5,
        // becomes {200, 400}.
        Vector3 v = camera->WorldToViewportPoint(world);
        return {v.x * engine::Screen::width(), v.y * engine::Screen::height()};
    }
    Vector2 BoxOnScreen() const { return OnScreen(object->transform().position()); }
    // A point 100 pixels below the view's centre and well above the bar, which ends at 80. Rotate
    // mode needs no touch on the box itself.
    Vector2 Elsewhere() const { return {200, 300}; }

    // Returns void because ASSERT_TRUE can only be used in such a function. A failure ends this
    // helper, not the test that called it.
    void DragFrom(Vector2 from, Vector2 by) { ASSERT_TRUE(UiDriver::Drag(eng(), from, from + by, 10)); }
    void PinchInches(float inches) {
        // The fingers start 200 pixels apart and end at 200 + inches x 100: one inch opens them to
        // 300, minus one closes them to 100.
        ASSERT_TRUE(UiDriver::Pinch(eng(), Vector2{200, 500}, 200, 200 + inches * kDpi, 10));
    }

    engine::Camera* camera = nullptr;
    ARInstantiateController* placer = nullptr;
    GameObject* object = nullptr;
    // These initialisers run before the constructor's body, so they hold the screen as it was
    // before Configure changed it, and the destructor can put it back.
    int savedW_ = engine::Screen::width(), savedH_ = engine::Screen::height();
    float savedDpi_ = engine::Screen::dpi();
};
}  // namespace

// One-finger drags and taps, in move and rotate mode: where the touch begins decides what the
// drag does.
TEST_F(GesturesTest, DragsByWhereTheyBegin) {
    struct Case {
        const char* name;
        float yaw = 0;
        bool rotate = false;
        // Takes the fixture and works out its touch points when called. The table is built before
        // any scene exists, so a point computed in the table itself would have no camera or box to
        // go by.
        std::function<void(GesturesTest&)> act;
        Vector3 moved;       // expected change of the box's position
        float turnedY = 0;   // expected change of its yaw, degrees
    } cases[] = {
        {"a drag begun on the box slides it along the camera's right", 0, false,
         [](GesturesTest& t) { t.DragFrom(t.BoxOnScreen(), {kDpi, 0}); }, {0.2f, 0, 0}},
        {"and up the screen away from the camera", 0, false,
         [](GesturesTest& t) { t.DragFrom(t.BoxOnScreen(), {0, kDpi}); }, {0, 0, 0.2f}},
        {"turned a quarter, the camera's right is world back", 90, false,
         [](GesturesTest& t) { t.DragFrom(t.BoxOnScreen(), {kDpi, 0}); }, {0, 0, -0.2f}},
        {"a drag begun on the lift handle lifts it", 0, false,
         [](GesturesTest& t) {
             // The handle moves at the same rate as the box slides: an inch up the screen gives
             // 0.2 m, here in height instead of away from the camera.
             t.DragFrom(t.OnScreen(t.placer->stickerLift->transform().position()), {0, kDpi});
         },
         {0, 0.2f, 0}},
        {"a drag begun over the interface does nothing", 0, false,
         [](GesturesTest& t) { t.DragFrom({200, 40}, {kDpi, 0}); }, {0, 0, 0}},
        {"a drag begun on the floor moves the box there and no further", 0, false,
         [](GesturesTest& t) { t.DragFrom(t.OnScreen(t.object->transform().position() + Vector3{0.3f, 0, 0}), {-kDpi, 0}); },
         {0.3f, 0, 0}},
        {"in rotate mode a drag turns it about the picked axis", 0, true,
         [](GesturesTest& t) { t.DragFrom(t.Elsewhere(), {kDpi / 2, 0}); }, {0, 0, 0}, -50},
        {"unless it begins over the interface", 0, true,
         [](GesturesTest& t) { t.DragFrom({200, 40}, {kDpi / 2, 0}); }, {0, 0, 0}, 0},
        {"or no axis is picked", 0, true,
         [](GesturesTest& t) {
             // Runs after toggleMode. The plain rotate case turns the box without picking an axis
             // first, so one is already picked and has to be cleared here.
             t.placer->rotationAxis->axisPicked = false;
             t.DragFrom(t.Elsewhere(), {kDpi / 2, 0});
         },
         {0, 0, 0}, 0},
        {"or the touch picked another axis", 0, true,
         [](GesturesTest& t) {
             // The axis stays picked in this case, so it is rotationBlock alone that keeps the box
             // from turning.
             t.placer->rotationAxis->rotationBlock = true;
             t.DragFrom(t.Elsewhere(), {kDpi / 2, 0});
         },
         {0, 0, 0}, 0},
        {"while a video records nothing moves", 0, false,
         [](GesturesTest& t) {
             // Set only after Build has taken the box into hand, because an object cannot be taken
             // into hand while this lock is on.
             ARInstantiateController::RecordingLock.get() = true;
             t.DragFrom(t.BoxOnScreen(), {kDpi, 0});
         },
         {0, 0, 0}},
        {"but a touch on the floor still moves it there", 0, false,
         [](GesturesTest& t) {
             ARInstantiateController::RecordingLock.get() = true;
             t.DragFrom(t.OnScreen(t.object->transform().position() + Vector3{0.3f, 0, 0}), {-kDpi, 0});
         },
         {0.3f, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset first, so that the old engine is gone before the new one is constructed; a plain
        // assignment would construct the second while the first still lived. Each case thus starts
        // from an empty scene, and Build must run again to refill camera, placer and object.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        app::scenes::RegisterLayers();
        Build(c.yaw);
        if (c.rotate) placer->toggleMode();
        // Read after the mode switch, so that the differences below measure the gesture alone.
        const Vector3 before = object->transform().position();
        const float yawBefore = object->transform().eulerAngles().y;
        c.act(*this);
        // An inch of drag slides the box 0.2 m. The floor cases touch 0.3 m to the right and then
        // drag an inch back, so a change of 0.1 m instead of 0.3 would mean that the drag went on
        // sliding the box.
        EXPECT_NEAR_V(object->transform().position() - before, c.moved, 2e-3f);
        float turned = object->transform().eulerAngles().y - yawBefore;
        // Brings the difference back to the short way round. A turn of -50 degrees from 0 may be
        // read as 310; 310 is over 180, so it becomes -50 again.
        if (turned > 180) turned -= 360;
        if (turned < -180) turned += 360;
        EXPECT_NEAR(turned, c.turnedY, 0.05f);
        EXPECT_FALSE(placer->objectHeld || placer->liftMode) << "cleared when the finger lifts";
    }
}

// A tap takes a placed object into hand; two fingers never do, and neither does a tap while a video
// records.
TEST_F(GesturesTest, PickingPlacedObjects) {
    struct Case {
        const char* name;
        bool recording;
        bool twoFingers;
        bool taken;
    } cases[] = {{"one finger", false, false, true},
                 {"two fingers", false, true, false},
                 {"while recording", true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        app::scenes::RegisterLayers();
        Build(0, false);
        // Makes sure that the hand starts empty, so that a box found in it later was put there by
        // the touch.
        ASSERT_EQ(placer->placingGO.get(), nullptr);
        ARInstantiateController::RecordingLock.get() = c.recording;
        // The fingers stay 20 pixels apart from start to end, so this is a two-finger touch on the
        // box with no change of spread.
        if (c.twoFingers)
            ASSERT_TRUE(UiDriver::Pinch(eng(), BoxOnScreen(), 20, 20, 1));
        else
            ASSERT_TRUE(UiDriver::TouchAt(eng(), BoxOnScreen()));
        EXPECT_EQ(placer->placingGO.get() == object, c.taken);
        // An object is either in hand or in the placed list, never in both: picking it up takes it
        // off the list.
        EXPECT_EQ(placer->PlacedObjects().size(), c.taken ? 0u : 1u);
    }
}

// A pinch adds to every scale component: 1.5 an inch within a metre of the camera, 1.5 x the
// distance farther; x beyond a limit puts all three at it, and no component leaves [0.02, 50].
TEST_F(GesturesTest, PinchAddsToTheScaleWithinItsLimits) {
    // At 0.8 m an inch adds 1.5, and at 4 m it adds 1.5 x 4 = 6, so 1 becomes 7. With x at 0.5, an
    // inch closed gives -1, which puts all three at 0.02 although y and z would have been 0.5.
    // With x within the limits the others are clamped singly: {3, 1, 49} less 1.5 gives 1.5, -0.5
    // raised to 0.02, and 47.5.
    struct Case {
        const char* name;
        float distance;
        Vector3 scale;
        float inches;
        Vector3 expected;
        bool rotate = false;
    } cases[] = {
        {"near", 0.8f, {1, 1, 1}, 1, {2.5f, 2.5f, 2.5f}},
        {"at 4 m", 4, {1, 1, 1}, 1, {7, 7, 7}},
        {"x below the least", 0.8f, {0.5f, 2, 2}, -1, {0.02f, 0.02f, 0.02f}},
        {"x above the most", 0.8f, {49.5f, 1, 1}, 1, {50, 50, 50}},
        {"y and z kept within", 0.8f, {3, 1, 49}, -1, {1.5f, 0.02f, 47.5f}},
        {"z kept within", 0.8f, {1, 0.5f, 49.8f}, 1, {2.5f, 2, 50}},
        {"rotate mode ignores pinches", 0.8f, {1, 1, 1}, 1, {1, 1, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        app::scenes::RegisterLayers();
        Build();
        if (c.rotate) placer->toggleMode();
        auto& t = object->transform();
        // Placed along the camera's forward axis, so its distance from the camera is exactly the
        // case's. This and the scale are set after Build, which does its own placing and sizing.
        t.SetPosition(camera->transform().position() + camera->transform().forward() * c.distance);
        t.SetLocalScale(c.scale);
        PinchInches(c.inches);
        EXPECT_NEAR_V(t.localScale(), c.expected, 2e-3f);
        // A pinch that takes effect also ends automatic scaling for the object; one ignored in
        // rotate mode leaves it allowed.
        EXPECT_EQ(object->GetComponent<Velmorant::ARObjectController>()->CanAutoscale(), c.rotate);
    }
}

// Either mode button flips between move and rotate; from the animation picker it returns to the
// mode before. Rotate mode shows the gizmo on the object and hides the lift handle.
TEST_F(GesturesTest, ModeButtonsToggle) {
    Build();
    // Build disabled this component to pin the handle in place; here the modes are tested with it
    // enabled.
    placer->stickerLift->SetEnabled(true);
    auto* gizmo = &placer->rotationAxis->gameObject();
    auto* lift = &placer->stickerLift->gameObject();
    // The steps run in order on one placer, each starting from the mode the last one left. In the
    // picker modeMove keeps its value while the lift handle and gizmo are hidden, and that value
    // is the mode returned to. The last step enters the picker from rotate mode, so its toggle
    // restores rotate instead of flipping to move.
    struct Step {
        std::function<void(ARInstantiateController&)> act;
        bool move, gizmoShown, liftShown, picking = false;
    } steps[] = {
        {[](ARInstantiateController& p) { p.toggleMode(); }, false, true, false},
        {[](ARInstantiateController& p) { p.toggleMode(); }, true, false, true},
        {[](ARInstantiateController& p) { p.SetAnimationPickingMode(); }, true, false, false, true},
        {[](ARInstantiateController& p) { p.toggleMode(); }, true, false, true},
        {[](ARInstantiateController& p) { p.changeMode(false); p.ShowAnimationsPanel(); p.toggleMode(); }, false, true, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act(*placer);
        EXPECT_EQ(placer->modeMove, steps[i].move) << i;
        EXPECT_EQ(placer->animationMode, steps[i].picking) << i;
        EXPECT_EQ(gizmo->activeSelf(), steps[i].gizmoShown) << i;
        EXPECT_EQ(lift->activeSelf(), steps[i].liftShown) << i;
    }
    // The last step ended in rotate mode, so the gizmo is showing and should stand on the object.
    EXPECT_NEAR_V(gizmo->transform().position(), object->transform().position(), 1e-5f);

    // The developer switch cycles red-only, blue-only, all.
    placer->withPlanes = 7;
    // The three masks differ, so the camera's value tells which one was applied. The fourth press
    // below shows the cycle starting over at 1.
    placer->withPlanesRedOnly = 1;
    placer->withPlanesBlueOnly = 2;
    std::vector<int> masks;
    for (int i = 0; i < 4; ++i) {
        placer->DEBUG_ToggleVisability();
        masks.push_back(camera->cullingMask);
    }
    EXPECT_EQ(masks, (std::vector<int>{1, 2, 7, 1}));
}

// The move and rotate buttons the scene builds show which mode is active, and neither does in the
// animation picker.
TEST_F(GesturesTest, TheModeButtonsShowTheActiveMode) {
    Build();
    auto& buttons = engine::CreateUIObject("Buttons", &GameObject::Find("Canvas")->transform());
    // Fills the placer's moveB and rotateB, which are read just below.
    app::scenes::BuildARHands(*placer, buttons, GameObject::Create("Origin"));
    // The buttons did not exist when Build activated the placer, so it has to be enabled afresh to
    // bind them. Disabling it also destroys the object in hand, so the box must not be used from
    // here on.
    placer->SetEnabled(false);
    placer->SetEnabled(true);  // binds the new buttons
    auto* move = placer->moveB->GetComponent<ModelControllButton>();
    auto* rotate = placer->rotateB->GetComponent<ModelControllButton>();
    ASSERT_NE(move, nullptr);
    ASSERT_NE(rotate, nullptr);
    ASSERT_TRUE(move->img && rotate->img);
    const auto lit = [](const ModelControllButton* b) { return b->img->color == b->activeC; };
    // Checked as well as lit, so that a button which is not lit must have exactly the inactive
    // colour and not some third one.
    const auto dim = [](const ModelControllButton* b) { return b->img->color == b->inactiveC; };
    struct Step {
        const char* label;
        std::function<void()> act;
        bool moveLit, rotateLit;
    };
    // The order matters. The picker is opened from rotate mode, so the first press of the move
    // button only returns there and lights rotate; the second press is the one that switches to
    // move.
    for (const Step& step : std::vector<Step>{
             {"move", [&] { placer->changeMode(true); }, true, false},
             {"tap on rotate", [&] { placer->rotateB->onClick.Raise(); }, false, true},
             {"picker", [&] { placer->ShowAnimationsPanel(); }, false, false},
             {"back from the picker", [&] { placer->moveB->onClick.Raise(); }, false, true},
             {"tap on move", [&] { placer->moveB->onClick.Raise(); }, true, false}}) {
        step.act();
        EXPECT_EQ(lit(move), step.moveLit) << step.label;
        EXPECT_EQ(dim(move), !step.moveLit) << step.label;
        EXPECT_EQ(lit(rotate), step.rotateLit) << step.label;
        EXPECT_EQ(dim(rotate), !step.rotateLit) << step.label;
    }
}

// A new clip plays looping on the object in hand, which stays where it was with its first child,
// though the clip it replaces had moved that child.
TEST_F(GesturesTest, ChangeAnimationKeepsThePose) {
    Build();
    auto& model = GameObject::Create("Model", &object->transform());
    auto& arm = GameObject::Create("Arm", &model.transform());
    auto& player = model.AddComponent<engine::Animation>();
    auto clip = [&](const char* name, const char* path, float to) {
        auto& c = engine::AssetStore::Create<engine::AnimationClip>(name);
        c.legacy = true;
        // The height rises evenly from 0 to `to` over one second. An empty path moves the object
        // that carries the player, and "Arm" moves its child of that name.
        c.SetCurve(path, "localPosition.y", engine::AnimationCurve::Linear(0, 0, 1, to));
        player.AddClip(&c, name);
    };
    // Walk moves the model itself and Wave only its arm, so the two can be told apart: half a
    // second of Walk lifts the model about 0.2 m, and half a second of Wave lifts the arm about
    // 0.1 m.
    clip("Walk", "", 0.4f);
    clip("Wave", "Arm", 0.2f);
    player.Play("Walk");
    Seconds(0.5);
    // The model's position includes the height Walk has given it by now. That is the pose to be
    // kept, not the one it had before the clip ran.
    const Vector3 objectAt = object->transform().position(), modelAt = model.transform().position();
    ASSERT_GT(model.transform().localPosition().y, 0.1f) << "the first clip moved the model";

    placer->ChangeAnimation("Wave");
    EXPECT_EQ(object->transform().position(), objectAt);
    EXPECT_EQ(model.transform().position(), modelAt);
    Seconds(0.5);
    // Wave has no curve for the model, so the model would move here only if Walk were still
    // playing or its offset were undone.
    EXPECT_NEAR_V(model.transform().position(), modelAt, 1e-5f);
    EXPECT_GT(arm.transform().localPosition().y, 0.05f) << "the new clip plays";
    EXPECT_EQ(player.wrapMode, engine::WrapMode::Loop);

    placer->PlaceObject();
    placer->ChangeAnimation("Walk");  // nothing in hand: nothing happens
    Seconds(0.5);
    EXPECT_NEAR_V(model.transform().position(), modelAt, 1e-5f);
}

namespace {
// A corner handle as the custom planes make them: records the drags it is handed.
class RecordingCorner : public engine::Component, public Velmorant::IDraggable {
public:
    // Screen points in the order they came, so a test can check both where a drag began and how
    // many were handed over.
    std::vector<Vector2> begun;
    void BeginDrag(Vector2 at) override { begun.push_back(at); }
};
}  // namespace

// The environment-edit screen: planes in edit mode, touches on a draggable's collider on
// "arPlanesBlue" hand it the drag (the interface does not block them), placed objects cannot be
// picked; leaving it restores the screen and the planes.
TEST_F(GesturesTest, EnvironmentEditHandsTouchesToDraggables) {
    Build(0, false);
    placer->DefaultBPanel = &GameObject::Create("DefaultBPanel");
    placer->EnviromentEditPanel = &GameObject::Create("EnviromentEditPanel");
    placer->EnviromentEditPanel->SetActive(false);
    auto& exit = engine::CreateUIObject("Exit");
    // Has to be set before EditEnviroment is raised: the placer was activated without this button,
    // and nothing enables it afresh in this test.
    placer->ExitEnviromentEditModeB = &exit.AddComponent<engine::Button>();
    auto& corner = GameObject::Create("Corner");
    auto& recorder = corner.AddComponent<RecordingCorner>();
    // The collider and the layer are on this child while the draggable is on its parent, so a
    // touch that hits the knob has to be passed up to the corner.
    auto& knob = GameObject::Create("Knob", &corner.transform());
    knob.layer = engine::LayerMask::NameToLayer("arPlanesBlue");
    knob.AddComponent<engine::BoxCollider>();
    // To the left of the box and farther from the camera, so that the touches on the knob and on
    // the box reach different colliders.
    knob.transform().SetPosition({-0.5f, 0.1f, 2.8f});
    knob.transform().SetLocalScale(Vector3::one * 0.2f);

    ComplexRecordingController::EditEnviroment.RaiseIfExists();
    EXPECT_TRUE(placer->planeStateManager->IsPlanesEditMode());
    EXPECT_TRUE(placer->EnviromentEditPanel->activeSelf());
    EXPECT_FALSE(placer->DefaultBPanel->activeSelf());
    const Vector2 onKnob = OnScreen(knob.transform().position());
    ASSERT_TRUE(UiDriver::TouchAt(eng(), onKnob));
    // Outside edit mode this same touch would take the placed box into hand.
    ASSERT_TRUE(UiDriver::TouchAt(eng(), BoxOnScreen()));
    // One entry in all: the touch on the knob arrived with its point unchanged, and the one on the
    // box was not handed to the corner.
    EXPECT_EQ(recorder.begun, (std::vector<Vector2>{onKnob}));
    EXPECT_EQ(placer->placingGO.get(), nullptr) << "no picking while editing";

    placer->ExitEnviromentEditModeB->onClick.Raise();
    EXPECT_TRUE(placer->planeStateManager->IsVisualizeMode());
    EXPECT_FALSE(placer->EnviromentEditPanel->activeSelf());
    EXPECT_TRUE(placer->DefaultBPanel->activeSelf());
    // The same point as before, with the knob still in place, so a count that stays at 1 shows
    // that leaving edit mode stopped the hand-over.
    ASSERT_TRUE(UiDriver::TouchAt(eng(), onKnob));
    EXPECT_EQ(recorder.begun.size(), 1u);
}
