// Placement on the flat view: selections taken into hand, drags by mode and distance with the depth
// bounds and the bottom strip, turns, pinches, the recording lock, clear-outs that keep the parent,
// picking a placed model up again, the screen position kept across a turn of the device, and the
// placing panel's modes and order of closing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scenes/layers.h"
#include "arworld/animation/model_controll_button.h"
#include "arworld/ar_objects_data.h"
#include "arworld/flat_object_controller.h"
#include "arworld/gyro_camera.h"
#include "facetracking/tracker/tracker_basic.h"
#include "shell/modes/mode_controller.h"
#include "arworld/object_placing_in_2d_manager.h"
#include "arworld/object_placing_in_2d_ui_controller.h"
#include "backend/sticker_loading_tool.h"
#include "backend/store/object3d_loading_tool.h"
#include "ui/layout/orientation_notifier.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/renderer.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "library/strip/recording_content_panel_controller.h"
#include "hub/complex_recording_controller.h"
#include "ui/input/global_events.h"
#include "shell/side_panel/side_panel_controller.h"
#include "backend/store/sticker_data.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"
#include "support/near_vector.h"
#include "support/step_until.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using ObjectPlacing2D::ObjectPlacingIn2DUIController;
using Mode = ObjectPlacing2D::PlacingIn2DTransformMode;
using CRC = ComplexRecordingController;
namespace fs = std::filesystem;

namespace {
class FlatPlacementTest : public testing_support::EngineTest {
protected:
    FlatPlacementTest() { app::scenes::RegisterLayers(); }

    void SetUp() override {
        // The tests raise the gestures themselves; the recogniser would read the held touches too.
        GameObject::Create("GlobalEvents").AddComponent<GlobalEvents>().SetEnabled(false);
        GameObject::Create("OrientationNotifier").AddComponent<OrientationNotifier>();
        camera = &GameObject::Create("ObjectsCamera").AddComponent<engine::Camera>();
        camera->nearClipPlane = 0.01f;  // as the scene's: objects sit 0.3 m ahead

        auto& object = GameObject::Create("Flat");
        object.SetActive(false);
        flat = &object.AddComponent<ObjectPlacingIn2DManager>();
        ui = &object.AddComponent<ObjectPlacingIn2DUIController>();
        flat->objectsCamera = camera;
        flat->boundingB = &GameObject::Create("Box");
        auto& gizmo = GameObject::Create("Gizmo");
        gizmo.SetActive(false);
        flat->rotationAxis = &gizmo.AddComponent<rotationObjectCtrl>();
        parent = &GameObject::Create("PlacedObjects");
        flat->objectsParent = &parent->transform();
        ui->objectPlacingPanel = &GameObject::Create("PlacingPanel");
        ui->objectPlacingPanel->SetActive(false);
        ui->DefaultSettingsPanel = &GameObject::Create("DefaultSettingsPanel");
        auto button = [](const char* name, bool look) {
            auto& go = GameObject::Create(name);
            if (look) go.AddComponent<ModelControllButton>().img = &go.AddComponent<engine::Image>();
            return &go.AddComponent<engine::Button>();
        };
        ui->saveObjectBtn = button("Save", false);
        ui->removeObjectBtn = button("Remove", false);
        ui->newMoveBtn = button("Move", true);
        ui->newRotateModeBtn = button("Rotate", true);
        ui->animationButton = button("Animations", true);
        object.SetActive(true);

        CRC::ModelRemoved.Create().Add([this] { ++removed; });
        ui->OnModeChanged.Add([this](Mode m) { modes.push_back(m); });
        Frames(1);
    }

    void TearDown() override {
        // The listeners below must not outlive the fixture when the engine stops.
        CRC::ModelRemoved->Clear();
        if (auto* e = NewUI::SIdePanelController::ShowSideButtons.get()) e->Clear();
    }

    GlobalEvents& Gestures() { return *GlobalEvents::Instance(); }

    // A cube of the size in hand, directly under the parent, at the local position.
    GameObject& Hold(Vector3 at, Vector3 size = {0.04f, 0.04f, 0.04f}) {
        auto& cube = GameObject::Create("Cube", &parent->transform());
        cube.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Cube();
        cube.AddComponent<engine::MeshRenderer>();
        cube.transform().SetLocalPosition(at);
        cube.transform().SetLocalScale(size);
        flat->StartPlacingGo(&cube);
        return cube;
    }

    // One touch held at the screen point for the next frame.
    void TouchAt(Vector2 at, engine::TouchPhase phase = engine::TouchPhase::Moved) {
        engine::Touch touch;
        touch.position = at;
        touch.phase = phase;
        engine::Input::SetTouches({touch});
        Frames(1);
    }
    void NoTouch() {
        engine::Input::SetTouches({});
        Frames(1);
    }

    void AddTemplate(const std::string& id) {
        auto& box = GameObject::Create("Template " + id);
        box.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Cube();
        box.AddComponent<engine::MeshRenderer>();
        box.SetActive(false);
        ARTracking::DB::ARObjectsData::Instance().objects.push_back({id, "", &box, nullptr});
    }
    static RecordingContent Content(const std::string& id) {
        RecordingContent c;
        c.id = id;
        c.contentType = RecordingContentType::Object;
        return c;
    }
    // Where a world point shows, screen pixels.
    Vector2 OnScreen(Vector3 world) const {
        const Vector3 v = camera->WorldToViewportPoint(world);
        return {v.x * static_cast<float>(engine::Screen::width()), v.y * Height()};
    }
    float Height() const { return static_cast<float>(engine::Screen::height()); }

    engine::Camera* camera = nullptr;
    ObjectPlacingIn2DManager* flat = nullptr;
    ObjectPlacingIn2DUIController* ui = nullptr;
    GameObject* parent = nullptr;
    int removed = 0;
    std::vector<Mode> modes;
};
}  // namespace

// One-finger drags by mode: across the view in proportion to the distance (0.004 x distance /
// 0.04 per inch), in depth at 0.05 m an inch within [0.011, 10], nothing in a rotate mode, and
// nothing when the touch lies in the bottom fifth of the screen.
TEST_F(FlatPlacementTest, DragsMoveByModeAndDistanceWithinTheDepthBounds) {
    struct Case {
        const char* name;
        float z;
        Mode mode;
        float touchY;  // share of the screen height; < 0: no touch
        Vector2 drag;
        Vector3 expected;
    };
    const Case cases[] = {
        {"across, 0.3 m away", 0.3f, Mode::XYSpacePlace, 0.5f, {1, -0.5f}, {0.03f, -0.015f, 0.3f}},
        {"across, twice as far", 0.6f, Mode::XYSpacePlace, 0.5f, {1, -0.5f}, {0.06f, -0.03f, 0.6f}},
        {"no touch to test", 0.3f, Mode::XYSpacePlace, -1, {1, 0}, {0.03f, 0, 0.3f}},
        {"just above the bottom fifth", 0.3f, Mode::XYSpacePlace, 0.2f, {1, 0}, {0.03f, 0, 0.3f}},
        {"in the bottom fifth", 0.3f, Mode::XYSpacePlace, 0.19f, {1, 0}, {0, 0, 0.3f}},
        {"in depth", 0.3f, Mode::XZSpacePlace, 0.5f, {0, 2}, {0, 0, 0.4f}},
        {"in depth, past the near bound", 0.3f, Mode::XZSpacePlace, 0.5f, {0, -10}, {0, 0, 0.011f}},
        {"in depth, past the far bound", 0.3f, Mode::XZSpacePlace, 0.5f, {0, 300}, {0, 0, 10}},
        {"rotate mode", 0.3f, Mode::YSpaceRotate, 0.5f, {1, 1}, {0, 0, 0.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& cube = Hold({0, 0, c.z});
        ui->SetCurrMode(c.mode);
        if (c.touchY < 0)
            NoTouch();
        else
            TouchAt({100, c.touchY * Height()});
        Gestures().MoveFinger.Raise(c.drag);
        EXPECT_TRUE(testing_support::Near(cube.transform().position(), c.expected, 1e-5f))
            << cube.transform().position().x << " " << cube.transform().position().y << " "
            << cube.transform().position().z;
        flat->CancelPlacingGo();
    }
    EXPECT_EQ(removed, 9);
}

// Two-finger turns go about the object's own axis of the mode, 7 degrees a degree; a pinch adds
// 0.3 an inch to each axis and a scale whose x leaves [0.0002, 50] is put on the bound whole.
TEST_F(FlatPlacementTest, TurnsAboutItsOwnAxesAndPinchesClampTheWholeScale) {
    GameObject& cube = Hold({0, 0, 0.3f});
    const auto start = engine::Quaternion::Euler(0, 90, 0);
    struct Turn {
        Mode mode;
        Vector3 local;
    };
    for (const Turn& t : {Turn{Mode::XSpaceRotate, {-14, 0, 0}}, Turn{Mode::YSpaceRotate, {0, -14, 0}},
                          Turn{Mode::ZSpaceRotate, {0, 0, 14}}, Turn{Mode::XYSpacePlace, {0, 0, 0}}}) {
        cube.transform().SetRotation(start);
        ui->SetCurrMode(t.mode);
        Gestures().Rotating.Raise(2);
        EXPECT_LT(engine::Quaternion::Angle(cube.transform().rotation(), start * engine::Quaternion::Euler(t.local)),
                  0.01f)
            << static_cast<int>(t.mode);
    }
    // Out of range: logged and ignored.
    ui->SetCurrMode(static_cast<Mode>(7));
    cube.transform().SetRotation(start);
    Gestures().Rotating.Raise(2);
    Gestures().MoveFinger.Raise({1, 1});
    EXPECT_EQ(cube.transform().rotation(), start);
    EXPECT_TRUE(testing_support::Near(cube.transform().position(), {0, 0, 0.3f}, 1e-6f));

    struct Pinch {
        Vector3 scale;
        float change;
        Vector3 expected;
    };
    for (const Pinch& p : {Pinch{{1, 1, 1}, 1, {1.3f, 1.3f, 1.3f}}, Pinch{{0.001f, 0.5f, 2}, -1, Vector3::one * 0.0002f},
                           Pinch{{49.9f, 3, 0.1f}, 1, Vector3::one * 50}}) {
        cube.transform().SetLocalScale(p.scale);
        Gestures().Pinching.Raise(p.change);
        EXPECT_TRUE(testing_support::Near(cube.transform().localScale(), p.expected, 1e-5f)) << p.scale.x;
    }
}

// A selection needs a decimal id, even for a catalogue object; a second object replaces the object in
// hand, which is destroyed and reported removed, never placed; while a video records nothing is
// taken into hand and the gestures change nothing.
TEST_F(FlatPlacementTest, SelectionsReplaceTheObjectInHandAndTheRecordingLockHoldsEverything) {
    AddTemplate("9001");
    AddTemplate("9002");
    AddTemplate("cube");
    for (const char* id : {"cube", "+9001", "-9001", " 9001", "9001 ", "0x23", ""}) {
        CRC::ModelSelectedForSpawn->Raise(Content(id));
        EXPECT_FALSE(flat->placingGo) << "'" << id << "'";
    }
    // Built-in objects are loaded directly; a selection of one that is not stored asks the service.
    flat->LoadModel(Content("9001"));
    ASSERT_TRUE(flat->placingGo);
    engine::Ref<GameObject> first = flat->placingGo;
    EXPECT_EQ(first->transform().parent(), &parent->transform());
    EXPECT_TRUE(testing_support::Near(first->transform().localPosition(), {0, 0, 0.3f}, 1e-6f));
    EXPECT_TRUE(testing_support::Near(first->transform().localScale(), Vector3::one * 0.04f, 1e-6f));
    EXPECT_TRUE(ui->objectPlacingPanel->activeSelf());
    EXPECT_FALSE(ui->animationButton->gameObject().activeSelf());
    flat->LoadModel(Content("9002"));
    EXPECT_FALSE(first) << "destroyed at once";
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(flat->PlacedObjects().empty());
    ASSERT_TRUE(flat->placingGo);
    EXPECT_EQ(flat->placingGo->name(), "Template 9002(Clone)");

    GameObject& cube = *flat->placingGo;
    const auto pose = [&cube] {
        return std::tuple(cube.transform().position(), cube.transform().rotation(), cube.transform().localScale());
    };
    const auto before = pose();
    ObjectPlacingIn2DManager::RecordingLock.get() = true;
    ui->SetCurrMode(Mode::XSpaceRotate);
    Gestures().Rotating.Raise(5);
    ui->SetCurrMode(Mode::XYSpacePlace);
    Gestures().MoveFinger.Raise({1, 1});
    Gestures().Pinching.Raise(1);
    EXPECT_EQ(pose(), before);
    flat->PlaceGo();
    flat->LoadModel(Content("9001"));
    EXPECT_FALSE(flat->placingGo);
    TouchAt(OnScreen(cube.transform().position()), engine::TouchPhase::Began);
    EXPECT_FALSE(flat->placingGo) << "a tap does not pick it up either";
    ObjectPlacingIn2DManager::RecordingLock.get() = false;
}

// Clearing with an object in hand ends its gestures: the children go, with the object in hand, the
// parent stays with its gyroscope driver, and later gestures find nothing to act on. Each placing
// listens once, so after several a double swipe moves the object in hand once.
TEST_F(FlatPlacementTest, ClearingEndsTheGesturesAndKeepsTheParent) {
    auto& gyro = parent->AddComponent<GyroCamera>();
    gyro.SetEnabled(false);
    for (int i = 0; i < 3; ++i) {
        Hold({0, 0, 0.3f});
        flat->PlaceGo();
    }
    engine::Ref<GameObject> replaced = &Hold({0, 0, 0.3f});
    Hold({0, 0, 0.5f});  // replaces the one before without putting it down
    EXPECT_FALSE(replaced);
    Gestures().DoubleSwipe.Raise({0, 2});
    EXPECT_NEAR(flat->placingGo->transform().position().z, 0.502f, 1e-6f);

    ModeController::DestroyAllARModels.Create().Raise();
    EXPECT_FALSE(flat->placingGo);
    EXPECT_TRUE(parent->transform().children().empty());
    EXPECT_TRUE(flat->PlacedObjects().empty());
    EXPECT_EQ(parent->GetComponent<GyroCamera>(), &gyro);
    EXPECT_FALSE(ui->objectPlacingPanel->activeSelf());
    for (auto* e : {&Gestures().MoveFinger, &Gestures().DoubleSwipe}) EXPECT_EQ(e->listenerCount(), 0u);
    EXPECT_EQ(Gestures().Rotating.listenerCount(), 0u);
    EXPECT_EQ(Gestures().Pinching.listenerCount(), 0u);
    // Raising the placing event with nothing in hand changes nothing.
    ObjectPlacingIn2DManager::ForcePlaceObject->Raise();
    EXPECT_TRUE(flat->PlacedObjects().empty());

    // Disabling clears the same way and keeps the parent too.
    Hold({0, 0, 0.3f});
    flat->PlaceGo();
    Hold({0, 0, 0.3f});
    flat->gameObject().SetActive(false);
    EXPECT_TRUE(parent->transform().children().empty());
    EXPECT_EQ(parent->GetComponent<GyroCamera>(), &gyro);
}

// A stored model comes in a "pivot-" wrapper 0.3 m ahead, fitted to 3-8 cm; put down, a tap on its
// mesh takes the wrapper into hand again.
TEST_F(FlatPlacementTest, AStoredModelIsWrappedFittedAndPickedUpAgainByItsMesh) {
    std::string error;
    ASSERT_TRUE(testing_support::gltf_samples::WriteSamples(root() / "samples", &error)) << error;
    const fs::path folder = Backend::Object3DLoadingTool::Instance()->GetObjectDirectoryById(5001) / "object";
    fs::create_directories(folder);
    for (const char* file : {"cube.bin", "cube.png", "cube.gltf"}) fs::copy_file(root() / "samples/cube" / file, folder / file);
    ASSERT_TRUE(engine::files::WriteFileAtomic(folder / Sticker3D::StickerData::kFileName,
                                               engine::json::ToJson(Sticker3D::StickerData{})));
    CRC::ModelSelectedForSpawn->Raise(Content("5001"));
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return static_cast<bool>(flat->placingGo); }));
    GameObject& wrapper = *flat->placingGo;
    EXPECT_EQ(wrapper.name().rfind("pivot-", 0), 0u) << wrapper.name();
    EXPECT_TRUE(testing_support::Near(wrapper.transform().position(), {0, 0, 0.3f}, 1e-5f));
    const Vector3 size = StickerLoadingTool::GetBoundsOfObject(wrapper.transform()).size();
    const float largest = std::max({size.x, size.y, size.z});
    EXPECT_GE(largest, 0.03f - 1e-4f);
    EXPECT_LE(largest, 0.08f + 1e-4f);
    EXPECT_NE(wrapper.GetComponent<ObjectPlacing2D::ObjectController>(), nullptr);

    flat->PlaceGo();
    EXPECT_EQ(flat->PlacedObjects(), std::vector<GameObject*>{&wrapper});
    Frames(12);  // the mesh colliders follow their bounds
    const auto renderers = wrapper.GetComponentsInChildren<engine::MeshRenderer>(true);
    ASSERT_FALSE(renderers.empty());
    TouchAt(OnScreen(renderers.front()->bounds().center), engine::TouchPhase::Began);
    EXPECT_EQ(flat->placingGo.get(), &wrapper);
    EXPECT_TRUE(flat->PlacedObjects().empty());
}

// Turned from portrait to landscape left, an object seen at viewport (0.2, 0.7) is seen at
// (0.7, 0.8) two frames after the change, at its distance, scaled by the change of field of view.
TEST_F(FlatPlacementTest, ATurnOfTheDeviceKeepsTheObjectAtItsPlaceOnScreen) {
    GameObject& cube = Hold({0, 0, 0});
    cube.transform().SetPosition(camera->ViewportToWorldPoint({0.2f, 0.7f, 0.5f}));
    Frames(1);
    engine::Input::SetDeviceOrientation(engine::DeviceOrientation::LandscapeLeft);
    Frames(1);
    const Vector3 before = cube.transform().position();
    camera->fieldOfView = 45;
    Frames(1);
    EXPECT_EQ(cube.transform().position(), before) << "not yet";
    Frames(1);
    EXPECT_TRUE(testing_support::Near(camera->WorldToViewportPoint(cube.transform().position()), {0.7f, 0.8f, 0.5f},
                                      1e-4f));
    EXPECT_TRUE(testing_support::Near(cube.transform().localScale(), Vector3::one * 0.03f, 1e-6f));
}

// The move/rotate switch alternates the place and rotate modes, telling the manager to show and
// hide the gizmo; from any rotate mode it goes back to placing. Save and remove close the panel
// and bring the normal controls back before the manager acts.
TEST_F(FlatPlacementTest, ThePanelSwitchesModesAndClosesBeforeTheManagerActs) {
    GameObject& cube = Hold({0, 0, 0.3f});
    modes.clear();
    ui->newRotateModeBtn->onClick.Raise();
    EXPECT_EQ(flat->moveMode, 1);
    EXPECT_TRUE(flat->rotationAxis->gameObject().activeSelf());
    ui->newMoveBtn->onClick.Raise();
    EXPECT_EQ(flat->moveMode, 0);
    EXPECT_FALSE(flat->rotationAxis->gameObject().activeSelf());
    EXPECT_THAT(modes, testing::ElementsAre(Mode::XSpaceRotate, Mode::XYSpacePlace));
    ui->SetCurrMode(Mode::YSpaceRotate);
    ui->newRotateModeBtn->onClick.Raise();
    EXPECT_EQ(ui->CurrMode(), Mode::XYSpacePlace);
    for (int clips : {0, 1, 2, 3}) {
        ui->ShowPlacingForObject(clips);
        EXPECT_EQ(ui->animationButton->gameObject().activeSelf(), clips > 1) << clips;
        EXPECT_EQ(ui->CurrMode(), Mode::XYSpacePlace);
    }

    std::vector<std::string> seen;
    auto panelAt = [&](const char* what) {
        seen.push_back(std::string(what) + (ui->objectPlacingPanel->activeSelf() ? " panel" : " no panel") +
                       (ui->DefaultSettingsPanel->activeSelf() ? " controls" : " no controls"));
    };
    NewUI::SIdePanelController::ShowSideButtons.Create().Add([&] { panelAt("placed"); });
    ui->saveObjectBtn->onClick.Raise();
    EXPECT_EQ(flat->PlacedObjects(), std::vector<GameObject*>{&cube});
    Hold({0, 0, 0.3f});
    CRC::ModelRemoved->Add([&] { panelAt("removed"); });
    ui->removeObjectBtn->onClick.Raise();
    EXPECT_FALSE(flat->placingGo);
    EXPECT_THAT(seen, testing::ElementsAre("placed no panel controls", "removed no panel controls",
                                           "placed no panel controls"));
    // Leaving the strip for the menu drops the object in hand.
    Hold({0, 0, 0.3f});
    RecordingContentPanelController::onMovingBackToMenu->Raise();
    EXPECT_FALSE(flat->placingGo);
}
