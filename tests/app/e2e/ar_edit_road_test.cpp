// The camera screen in AR with a room whose floor has an eight-point outline: a stored model with
// three clips taken into hand, its second clip picked by a swipe in the animation picker and
// placed; the planes edited (the floor's button makes a custom plane, a corner is dragged); back
// in the plain view a second model stands on the edited floor and both cast their shadows on it.
// Screenshots of every step are kept when a check fails.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "app/scenes/scenes.h"
#include "arworld/animation/animation_picker_controller.h"
#include "arworld/ar_instantiate_controller.h"
#include "shell/side_panel/side_panel_controller.h"
#include "arworld/custom_planes/ar_plane_tools.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/anim/animation.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/render_texture.h"
#include "engine/gui/ui_driver.h"
#include "platform/ar/ar_availability.h"
#include "platform/ar/ar_plane_manager.h"
#include "platform/ar/ar_world.h"
#include "platform/ar/ar_world_file.h"
#include "platform/camera/camera_system.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "backend/store/sticker_data.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"
#include "support/step_until.h"

namespace {
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using CRC = ComplexRecordingController;
using Mode = CustomOcclusionPlane::PlaneMode;

constexpr int64_t kModelId = 7001;

class AREditRoadTest : public testing_support::EngineTest {
protected:
    AREditRoadTest() : savedWidth_(engine::Screen::width()), savedHeight_(engine::Screen::height()) {
        engine::Screen::Configure(360, 640, 160);
        platform::ar::ARAvailability::ConfigureDevice(platform::ar::ARSessionState::Ready, 3);
        platform::ar::ARAvailability::Reset();
        // A rear camera seeing the generated pattern, as the default device profile has.
        platform::camera::CameraSource pattern;
        pattern.width = 480;
        pattern.height = 640;
        platform::camera::CameraSystem::Configure({{"front", true, pattern}, {"rear", false, pattern}});
        platform::camera::CameraSystem::SetPermissionPolicy(platform::camera::PermissionPolicy::Granted);
        platform::ar::ARWorld world;
        std::string error;
        EXPECT_TRUE(platform::ar::LoadARWorld(fs::path(OSTREL_ASSETS_DIR) / "arworlds/room.json", world, &error))
            << error;
        for (auto& plane : world.planes)
            if (plane.id == "floor") {
                plane.updates.clear();
                plane.boundary.clear();
                for (int i = 0; i < 8; ++i) {
                    const double a = (i + 0.5) * std::numbers::pi / 4;
                    plane.boundary.push_back({1.1f * static_cast<float>(std::cos(a)), 1.1f * static_cast<float>(std::sin(a))});
                }
            }
        platform::ar::ARWorldSource::Set(std::move(world));
        app::scenes::RegisterBuildScenes();
        engine::SceneManager::LoadScene(0);
        Frames(10);
    }
    ~AREditRoadTest() override { engine::Screen::Configure(savedWidth_, savedHeight_, 160); }

    // The cube sample standing on its origin with three clips: a spin, a bob, and both.
    void StoreModel() {
        samples::GltfWriter cube = samples::CubeWriter("cube.png", samples::CubeTexturePng());
        auto& doc = cube.doc;
        doc["nodes"][0]["translation"] = {0.0, 0.0, 0.0};
        doc["nodes"][0].erase("rotation");
        doc["nodes"][1]["translation"] = {0.0, 0.5, 0.0};
        auto both = doc["animations"][0];
        auto spin = both, bob = both;
        spin["name"] = "Spin";
        spin["channels"].erase(1);
        bob["name"] = "Bob";
        bob["channels"].erase(0);
        doc["animations"] = engine::json::Json::array({spin, bob, both});
        const fs::path folder = Backend::Object3DLoadingTool::Instance()->GetObjectDirectoryById(kModelId) / "object";
        fs::create_directories(folder);
        ASSERT_TRUE(engine::files::WriteFileAtomic(folder / "cube.gltf", cube.GltfText("cube.bin")));
        ASSERT_TRUE(engine::files::WriteFileAtomic(folder / "cube.bin", cube.bin));
        ASSERT_TRUE(engine::files::WriteFileAtomic(folder / "cube.png", samples::CubeTexturePng()));
        ASSERT_TRUE(engine::files::WriteFileAtomic(folder / Sticker3D::StickerData::kFileName,
                                                   engine::json::ToJson(Sticker3D::StickerData{})));
    }

    void ChooseModel() {
        RecordingContent content;
        content.id = std::to_string(kModelId);
        content.contentType = RecordingContentType::Object;
        CRC::ModelSelectedForSpawn.RaiseIfExists(content);
        ASSERT_TRUE(testing_support::StepUntil(eng(), [this] { return placer->placingGO && placer->placingGO->activeSelf(); }));
        Frames(3);
    }

    void Shot(const std::string& name) {
        const fs::path file = root() / "shots" / (name + ".png");
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(camera);
        ASSERT_TRUE(engine::files::WriteFileAtomic(file, engine::EncodeToPNG(*camera->targetTexture)));
        shots.push_back(file);
    }

    // A finger on the screen: down, moved evenly over `frames` frames to `to`, lifted.
    void Touch(Vector2 from, Vector2 to, int frames) {
        engine::Input::SetTouches({{.fingerId = 0, .position = from, .phase = engine::TouchPhase::Began}});
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            const Vector2 at = from + (to - from) * (static_cast<float>(i) / frames);
            engine::Input::SetTouches({{.fingerId = 0, .position = at, .phase = engine::TouchPhase::Moved}});
            Frames(1);
        }
        engine::Input::SetTouches({{.fingerId = 0, .position = to, .phase = engine::TouchPhase::Ended}});
        Frames(1);
    }

    Vector2 OnScreen(Vector3 world) const {
        const Vector3 v = camera->WorldToViewportPoint(world);
        return {v.x * engine::Screen::width(), v.y * engine::Screen::height()};
    }

    ARInstantiateController* placer = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<fs::path> shots;
    int savedWidth_, savedHeight_;
};
}  // namespace

TEST_F(AREditRoadTest, AnimatedModelAndAnEditedFloor) {
    ASSERT_TRUE(testing_support::StepUntil(eng(), [] { return ModeController::Instance != nullptr; }));
    StoreModel();
    ModeController::Instance->OpenRecordingPanel(false, true, false, true);
    Seconds(1.5);
    placer = GameObject::FindObjectOfType<ARInstantiateController>();
    ASSERT_NE(placer, nullptr);
    camera = placer->arCamera.get();
    ASSERT_NE(camera, nullptr);
    auto* picker = GameObject::FindObjectOfType<AnimationPickerController>(true);
    ASSERT_NE(picker, nullptr);

    // Three clips: the animations button shows and the picker lists them.
    ChooseModel();
    GameObject& first = *placer->placingGO;
    ASSERT_TRUE(placer->animationButton);
    EXPECT_TRUE(placer->animationButton->activeSelf());
    std::vector<std::string> names;
    for (auto* item : picker->Items()) names.push_back(item->GetAnimationName());
    EXPECT_EQ(names, (std::vector<std::string>{"Spin", "Bob", "SpinBob"}));
    Shot("1-held");

    // A swipe to the second page plays the second clip in a loop; the model stays put.
    const Vector3 stands = first.transform().position();
    const Vector3 size = first.transform().localScale();
    AnimationPickerController::ShowAnimationPanel.RaiseIfExists();
    Frames(1);
    ASSERT_TRUE(engine::UiDriver::Drag(eng(), "ARInstantiateController/AnimationPickerCanvas/AnimationPanel/List",
                                       {-60, 0}, 6));
    Frames(12);
    auto* player = first.GetComponentsInChildren<engine::Animation>(true).front();
    EXPECT_TRUE(player->IsPlaying("Bob"));
    EXPECT_FALSE(player->IsPlaying("Spin"));
    Seconds(2.5);  // past the clip's two seconds
    EXPECT_TRUE(player->IsPlaying("Bob")) << "looping";
    EXPECT_EQ(first.transform().position(), stands);
    EXPECT_EQ(first.transform().localScale(), size);
    Shot("2-second-clip");
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "ARInstantiateController/ARPlacementCanvas/Placing3DBtns/Place"));
    EXPECT_FALSE(picker->isOpen()) << "putting the model down closes the picker";

    // Editing the planes from the side column: the models column, built in AR (as the carousel
    // builds it on a category change), offers "Edit Enviroment"; the floor gets its button.
    auto* side = GameObject::FindObjectOfType<NewUI::SIdePanelController>(true);
    ASSERT_NE(side, nullptr);
    side->SpawnButtons(NewUI::SIdePanelController::PanelMode::Models);
    Frames(1);
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "ComplexRecordingPanel/SidePanel/EditEnviroment"));
    Frames(2);
    auto* planes = placer->arplaneManager.get();
    auto& floorPlane = *planes->GetPlane("floor");
    auto& tools = *floorPlane.GetComponent<Velmorant::ARPlaneTools>();
    ASSERT_TRUE(placer->planeStateManager->IsPlanesEditMode());
    ASSERT_TRUE(tools.editButton);
    EXPECT_TRUE(placer->EnviromentEditPanel->activeSelf());
    Shot("3-edit-buttons");

    // Touching the button makes a custom plane of five corners; the floor turns transparent.
    Touch(OnScreen(tools.editButton->buttonObject->transform().position()),
          OnScreen(tools.editButton->buttonObject->transform().position()), 0);
    Frames(2);
    ASSERT_TRUE(tools.HasCustomPlane());
    Velmorant::ARPlaneConvexCustom& custom = *tools.GetCustomPlanes().front();
    EXPECT_EQ(custom.boundary.size(), 5u);
    EXPECT_EQ(custom.boundPoints.size(), 5u);
    auto* floorLook = floorPlane.GetComponent<ARTracking::ARPlaneMaterialController>();
    EXPECT_EQ(floorLook->material()->GetColor("_PlaneColor").a, 0);
    Shot("4-custom-plane");

    // Dragging a corner outwards moves it and rebuilds the mesh.
    const Vector3 corner = custom.boundPoints[0]->position();
    const Vector3 outwards = corner + (corner - floorPlane.center()).normalized() * 0.4f;
    const auto before = custom.mesh->vertices();
    Touch(OnScreen(corner), OnScreen(outwards), 8);
    Frames(2);
    EXPECT_LT(Vector3::Distance(custom.boundPoints[0]->position(), outwards), 0.01f);
    EXPECT_NE(custom.mesh->vertices(), before);
    Shot("5-corner-dragged");

    // Back in the plain view: a second model stands on the edited floor, both shadows on it.
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "ARInstantiateController/ARPlacementCanvas/EnviromentEditPanel/Done"));
    Frames(2);
    EXPECT_TRUE(placer->planeStateManager->IsVisualizeMode());
    EXPECT_EQ(custom.planeMode, Mode::visualize);
    EXPECT_TRUE(custom.boundPoints.empty());
    EXPECT_EQ(custom.currentMaterial->GetInt("UseShadow"), 1) << "the first model's shadow on the custom plane";
    ChooseModel();
    EXPECT_EQ(placer->lastRaycastedPlane.get(), &floorPlane) << "found through the custom plane";
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "ARInstantiateController/ARPlacementCanvas/Placing3DBtns/Place"));
    Frames(3);
    EXPECT_EQ(placer->PlacedObjects().size(), 2u);
    EXPECT_TRUE(custom.bPlaneTransform->gameObject().activeSelf());
    EXPECT_EQ(custom.currentMaterial->GetInt("UseShadow"), 1);
    Shot("6-placed-on-the-edited-floor");

    // The pictures stay for a look when the run names a folder for them, or when a check failed.
    const char* keep = std::getenv("OSTREL_KEEP_SHOTS");
    if (keep || ::testing::Test::HasFailure()) {
        const fs::path kept = keep ? fs::path(keep) : fs::temp_directory_path() / "ostrel-ar-edit-road";
        fs::remove_all(kept);
        fs::copy(root() / "shots", kept);
        std::cout << "screenshots in " << kept.string() << "\n";
    }
}
